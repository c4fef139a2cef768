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
// large as the square allows. Line breaks fall between words only; the breaks that draw the
// words largest are the same for a square of any size, so they are chosen once (arrange) and
// then fitted to each size. Needs a QGuiApplication.
class IconTextLayout {
public:
    static constexpr int kMaxLines = 3;

    // The words broken into lines, at no size yet.
    static IconTextLayout arrange(const TitleForms::Words& words, const QColor& defaultColor);
    // This arrangement at the largest size that fits a square of side `side`.
    IconTextLayout fittedTo(int side) const;
    // The pixel size fittedTo(side) is expected to reach, within a pixel or so of hinting.
    double estimatedPixelSize(int side) const { return m_pixelsPerSide * side; }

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
    struct Run {
        QString text;
        QFont font;
        QColor color;
        double size = 0; // the title's own size; the drawn size is this times the scale
    };
    using Word = std::vector<Run>;

private:
    std::vector<Word> m_words;
    std::vector<size_t> m_lineEnds; // the index after each line's last word
    double m_largest = 0;           // the title's largest size
    double m_pixelsPerSide = 0;     // the largest font's pixel size per pixel of the square
    std::vector<Piece> m_pieces;
    QSizeF m_size;
    int m_pixelSize = 0;
};
