#pragma once

#include "StatusNotifierTypes.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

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
    // What is wrong with the icons a status item publishes for a title in `text`: empty when
    // each is a square of the next size panels ask for, with the text drawn and readable over a
    // black and over a white panel.
    static QString textProblems(const IconPixmapList& pixmaps, const QColor& text);
    // The rectangle from the first to the last row and column that hold text pixels.
    static QRect textBounds(const QImage& icon, const QColor& text);
};
