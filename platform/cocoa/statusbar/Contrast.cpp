/*
 * Computes WCAG luminance and contrast ratio and uses them to pick colours that read: plates for
 * text, text for plates, and alert fills. Where a colour falls short, mixedUntilReadable moves it
 * toward black or white in twentieths until the ratio reaches kReadable.
 */
#include "Contrast.h"

#include <array>
#include <cmath>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    // Undoes the sRGB curve: 255 gives 1.0, and 10 gives about 0.0030 on the straight part.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    // Alpha is dropped; share runs from 0, which keeps from, to 1, which gives to.
    const auto channel = [&](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double Contrast::luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) +
           0.0722 * linear(rgb.blue());
}

double Contrast::ratio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Contrast::plateFor(const QColor& text)
{
    // Softer plates sit better in a panel; the pure ones are the fallback for middle tones.
    const std::array<QColor, 2> soft{darkPlate(), QColor(245, 245, 245)};
    // Example: grey 128 (luminance 0.216) gets 4.32 on the dark plate and 3.62 on the light one,
    // so the dark plate is the softer pick but falls below 4.5, and black (5.32) then beats white
    // (3.95).
    const QColor& softer = ratio(text, soft[0]) >= ratio(text, soft[1]) ? soft[0] : soft[1];
    if (ratio(text, softer) >= kReadable)
        return softer;
    return ratio(text, Qt::black) >= ratio(text, Qt::white) ? QColor(Qt::black)
                                                            : QColor(Qt::white);
}

// The least mix of `color` with `away` (in twentieths) that reads against `other`.
QColor Contrast::mixedUntilReadable(const QColor& color, const QColor& away, const QColor& other)
{
    // Step 0 tries the colour unchanged and step 20 gives away itself, so there are at most 21
    // tries.
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = mixed(color, away, step / 20.0);
        if (ratio(candidate, other) >= kReadable)
            return candidate;
    }
    return away;
}

QColor Contrast::readableOn(const QColor& color, const QColor& plate)
{
    const QColor away = luminance(plate) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    return mixedUntilReadable(color, away, plate);
}

bool Contrast::isAlerting(const QColor& color)
{
    const QColor hsv = color.toHsv();
    const int hue = hsv.hsvHue();
    // Qt gives hue -1 for greys, which the first test shuts out.
    return hue >= 0 && (hue <= 20 || hue >= 340) && hsv.hsvSaturation() >= 150 &&
           hsv.value() >= 90;
}

QColor Contrast::alertFill(const QColor& color)
{
    if (ratio(color, Qt::white) >= kReadable || ratio(color, Qt::black) >= kReadable)
        return color;
    return mixedUntilReadable(color, Qt::black, Qt::white);
}

QColor Contrast::textOn(const QColor& fill)
{
    return ratio(fill, Qt::white) >= kReadable ? QColor(Qt::white) : QColor(Qt::black);
}
