#pragma once

#include "StatusNotifierTypes.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// What a panel shows of an icon: the icon drawn over the panel's colour, and how well its text
// reads there.
class IconPixels {
public:
    static QImage over(const QImage& icon, const QColor& panel);
    // The pixels of the icon that show `text`: opaque and close to it.
    static int textPixels(const QImage& icon, const QColor& text);
    // The contrast of the text with what it stands on, the icon drawn over `panel`: with the
    // colour most of the other pixels between the text's first and last rows and columns show.
    // 0 without text.
    static double textContrast(const QImage& icon, const QColor& text, const QColor& panel);
    // The lower of the text's contrasts over a black and over a white panel.
    static double worstTextContrast(const QImage& icon, const QColor& text);
    // What is wrong with the icons a status item publishes for a title in `colour`: empty when
    // each is a square of the next size panels ask for, the colour shows in it (as the text or as
    // the plate the text stands on), and the text reads on its plate at 4.5:1.
    static QString textProblems(const IconPixmapList& pixmaps, const QColor& colour);
    // The rectangle from the first to the last row and column that hold text pixels.
    static QRect textBounds(const QImage& icon, const QColor& text);

    // Text on a plate, told from the pixels alone: the plate is the colour most opaque pixels
    // show, the text the most common colour that stands 3:1 from it (invalid when none does).
    static QColor plateOf(const QImage& icon);
    static QColor textOnPlate(const QImage& icon);
    // The heights of the bands of rows that hold text, top down: a row holds text where a pixel
    // is nearer the text's colour than the plate's, so a glyph's grey edge counts when it is more
    // than half covered.
    static std::vector<int> textBands(const QImage& icon);
    // How many opaque pixels show a mix of text and plate (a fifth to four fifths of the way):
    // the grey edges of smoothed glyphs; hard-edged glyphs have none.
    static int greyEdgePixels(const QImage& icon);

    // How much an icon stands out from a panel: the contrast against the panel's colour that at
    // least a tenth of the square reaches, the icon drawn over the panel. A tenth is a large
    // element: a plate, a ring round it, the strokes of its figure; not a glyph's edge.
    static double standOut(const QImage& icon, const QColor& panel);
    // The contrast that at least a tenth of `contrasts`, one per pixel, reach; 1 for none.
    static double reachedByATenth(std::vector<double> contrasts);
    // The share of the square in which two icons, each drawn over `panel`, differ in lightness by
    // at least `ratio` (WCAG's contrast of the two pixels): what still tells them apart in grey.
    static double lightnessDifference(const QImage& first, const QImage& second,
                                      const QColor& panel, double ratio);
    // The share of the aligned `factor` x `factor` blocks holding anything that are not of one
    // colour: 0 for a picture enlarged by repeating each pixel.
    static double unevenBlockShare(const QImage& icon, int factor);
};
