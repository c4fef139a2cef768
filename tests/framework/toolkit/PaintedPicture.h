#pragma once

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

// Every window of the program shows text on its background, so a picture of a window that is
// one colour throughout shows a window that has not painted (an X window before its first
// expose is black) or that paints nothing.
inline bool isOneColour(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull())
        return true;
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

inline testing::AssertionResult isPainted(const QImage& picture)
{
    if (picture.isNull())
        return testing::AssertionFailure() << "no picture";
    if (isOneColour(picture))
        return testing::AssertionFailure() << "the " << picture.width() << " x " << picture.height()
                                           << " picture is one colour throughout, "
                                           << QColor(picture.pixel(0, 0)).name().toStdString();
    return testing::AssertionSuccess();
}
