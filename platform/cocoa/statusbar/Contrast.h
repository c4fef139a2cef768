#pragma once

#include <QColor>

// Contrast between colours as WCAG 2 defines it: relative luminance of sRGB, and the ratio
// (L1 + 0.05) / (L2 + 0.05), 1 for equal colours up to 21 for black on white.
class Contrast {
public:
    // What text needs against what it stands on (WCAG level AA for normal text).
    static constexpr double kReadable = 4.5;

    static double luminance(const QColor& color);
    static double ratio(const QColor& first, const QColor& second);

    // The plate that `text` reads best on: a dark or a light grey when it is readable there,
    // otherwise black or white, one of which always gives at least 4.58.
    static QColor plateFor(const QColor& text);
    // `color` itself when it is readable on `plate`; otherwise the nearest mix of it with black
    // or white that is.
    static QColor readableOn(const QColor& color, const QColor& plate);
};
