#pragma once

#include "TitleForms.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// Words of a title laid out in a square: one to three lines, each centred, in the title's fonts
// and colours (a default colour where it names none), every size scaled by the same factor, as
// large as the square allows. Line breaks fall between words only. Needs a QGuiApplication.
class IconTextLayout {
public:
    static constexpr int kMaxLines = 3;

    // The arrangement of `words` that draws them largest inside a square of side `side`.
    static IconTextLayout fit(const TitleForms::Words& words, const QColor& defaultColor,
                              int side);

    // The font of a run, without its size.
    static QFont fontFor(const cocoa::TextAttributes& attributes);

    bool isEmpty() const { return m_pieces.empty(); }
    // The pixel size of the largest font, the measure of how readable the text is.
    int pixelSize() const { return m_pixelSize; }
    QSizeF size() const { return m_size; }
    // The colours the text is drawn in, one per character.
    std::vector<QColor> characterColors() const;

    // Draws the text centred on `centre`, each colour passed through `recolor` first.
    void draw(QPainter& painter, const QPointF& centre,
              const std::function<QColor(const QColor&)>& recolor) const;

    struct Piece {
        QString text;
        QFont font;
        QColor color;
        QPointF origin; // of its baseline, from the top left of the text's ink
    };

private:
    std::vector<Piece> m_pieces;
    QSizeF m_size;
    int m_pixelSize = 0;
};
