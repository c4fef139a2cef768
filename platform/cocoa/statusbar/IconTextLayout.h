#pragma once

#include "TitleForms.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// A form of a title laid out in a square: the lead in one to three lines, the unit (if any) in
// one line under it, each line centred, in the title's font families and colours (a default
// colour where it names none), bold, fully hinted and smoothed. Line breaks fall between words
// only; the breaks that draw the lead largest are the same for a square of any size, so they are
// chosen once (arrange) and then fitted to each size.
// The lead and the unit keep the title's proportions, as large as the square allows. Where that
// leaves the lead's digits below the height they need, a unit that may shrink gives way: the lead
// takes the height it needs and the unit what is left, down to its own need. Needs a
// QGuiApplication.
class IconTextLayout {
public:
    static constexpr int kMaxLines = 3;

    // How the lead is drawn: its weight, and its width in percent of the font's own.
    struct Style {
        bool bold = true;
        int stretch = 100;
    };
    // Pixel heights: of the lead's digits, and of the unit's letters.
    struct Heights {
        int lead = 0;
        int unit = 0;
    };

    // The form's words broken into lines, at no size yet.
    static IconTextLayout arrange(const TitleForms::Form& form, const QColor& defaultColor,
                                  Style style);
    // Whether fittedTo(side, need) can reach `need`, judged from the arrangement alone: a form
    // that cannot is not worth measuring.
    bool mayReach(int side, const Heights& need) const;
    // This arrangement in a square of side `side`: at the largest size that fits, or, when that
    // does not reach `need` and the unit may shrink, with the lead at the height it needs.
    IconTextLayout fittedTo(int side, const Heights& need) const;
    // The lead's digit height fittedTo(side) is expected to reach at the title's proportions.
    double estimatedLeadHeight(int side) const { return m_leadPerSide * side; }

    // The font of a run, without its size.
    static QFont fontFor(const cocoa::TextAttributes& attributes);

    bool isEmpty() const { return m_pieces.empty(); }
    const Heights& heights() const { return m_heights; }
    bool reaches(const Heights& need) const;
    QSizeF size() const { return m_size; }
    // The colours the text is drawn in, one per character.
    std::vector<QColor> characterColors() const;

    // Draws the text centred on `centre`, each colour passed through `recolor` first.
    void draw(QPainter& painter, const QPointF& centre,
              const std::function<QColor(const QColor&)>& recolor) const;
    // What the outlines of the text drawn at `centre` cover, unhinted: the text drawn larger
    // under a scaling painter covers this, scaled.
    QRectF outlineBounds(const QPointF& centre) const;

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
    struct Line;
    struct Block;
    static Line shape(const std::vector<Word>& words, size_t from, size_t to, double scale);
    static Piece placedPiece(Piece piece, const Line& line, qreal top, qreal width);
    Block block(double leadPixels, double unitPixels) const;
    IconTextLayout placed(const Block& block) const;
    IconTextLayout fittedWhole(int side) const;
    IconTextLayout fittedWithSmallUnit(int side, const Heights& need) const;
    QPointF topLeftAt(const QPointF& centre) const;

    std::vector<Word> m_lead;
    std::vector<size_t> m_lineEnds; // the index after each lead line's last word
    Word m_unit;                    // its words joined by blanks
    bool m_unitMayShrink = false;
    double m_leadLargest = 0;  // the lead's largest size
    double m_unitLargest = 0;  // the unit's largest size
    double m_pixelsPerSide = 0; // the lead's largest pixel size per pixel of the square
    double m_leadPerSide = 0;   // the same for the lead's digit height
    double m_digitsPerPixel = 0; // the lead's digit height per pixel of font size
    double m_leadWidthPerPixel = 0; // the lead's widest line per pixel of font size
    std::vector<Piece> m_pieces;
    QSizeF m_size;
    Heights m_heights;
};
