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

    // The soft dark plate that light text stands on.
    static QColor darkPlate() { return QColor(28, 28, 28); }
    // Whether text in `color` raises an alarm: a strong red, the colour programs warn in (hue
    // within 20 degrees of red, saturation and value well above the middle).
    static bool isAlerting(const QColor& color);
    // A plate in `color` that text reads on: the colour itself when white or black text reads
    // on it, otherwise the nearest darker mix on which white does.
    static QColor alertFill(const QColor& color);
    // The text on such a plate: white where it reads, otherwise black.
    static QColor textOn(const QColor& fill);

private:
    static QColor mixedUntilReadable(const QColor& color, const QColor& away, const QColor& other);
};
