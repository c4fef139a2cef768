/*
 * Reads a panel screenshot by colour. The constructor settles the background and the bounding box
 * of everything else, and the query methods measure areas of the picture against that background.
 * The per-pixel queries go through countPixels, which clips the area to the image and applies a
 * predicate, so an area may reach outside the picture. Contrast follows WCAG's relative luminance,
 * computed by the two static functions, which need no picture.
 */
#include "PanelStrip.h"

#include "IconPixels.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{

// A channel this far from the background is something drawn; closer is the panel's own
// texture or the faintest edge of anti-aliasing.
constexpr int kInkTolerance = 16;
// How wide a band right of the item the background is measured in.
constexpr int kBackgroundBand = 16;

double linear(int channel)
{
    // Maps a channel of 0..255 to linear light with the sRGB curve that relative luminance uses.
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

// The conversion gives every pixel full alpha, so pixels that differed only in alpha become one
// colour.
PanelStrip::PanelStrip(QImage image) : m_image(image.convertToFormat(QImage::Format_RGB32))
{
    if (m_image.isNull())
        return;
    // The panel is mostly background; the colour right beside the item is the one its text
    // must stand out from.
    m_background = mostCommonColour(m_image.rect());
    // Ink is first judged against the whole picture's background. The band right of that first box
    // then gives the colour the text sits on, and the box is found again against it.
    m_itemArea = inkBounds();
    if (m_itemArea.isEmpty())
        return;
    // For an item at x 10..29 the band covers x 30..45, cut at the image's edge. When the item
    // reaches the right edge the band is empty and the first background stays.
    const QRect band =
        QRect(m_itemArea.right() + 1, m_itemArea.top(), kBackgroundBand, m_itemArea.height())
            .intersected(m_image.rect());
    if (!band.isEmpty()) {
        m_background = mostCommonColour(band);
        m_itemArea = inkBounds();
    }
}

QColor PanelStrip::mostCommonColour(const QRect& area) const
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[m_image.pixel(x, y)];
    }
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    // An empty area yields an invalid colour; a tie goes to whichever colour the hash yields
    // first.
    return most == counts.cend() ? QColor() : QColor(most.key());
}

bool PanelStrip::isInk(QColor colour) const
{
    // One channel beyond the tolerance is enough: against (40,40,40), (57,40,40) is ink and
    // (56,40,40) is not.
    return std::abs(colour.red() - m_background.red()) > kInkTolerance ||
           std::abs(colour.green() - m_background.green()) > kInkTolerance ||
           std::abs(colour.blue() - m_background.blue()) > kInkTolerance;
}

QRect PanelStrip::inkBounds() const
{
    QRect bounds;
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            if (isInk(m_image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int PanelStrip::countPixels(const QRect& area, const std::function<bool(QColor)>& counts) const
{
    int count = 0;
    const QRect inside = area.intersected(m_image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // A predicate may also just collect and return false, as inkColours and standOut do.
            if (counts(m_image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

int PanelStrip::pixelsAtContrast(const QRect& area, double ratio) const
{
    return countPixels(area, [&](QColor p) { return contrastRatio(p, m_background) >= ratio; });
}

int PanelStrip::inkColours(const QRect& area) const
{
    QSet<QRgb> colours;
    countPixels(area, [&](QColor p) {
        if (isInk(p))
            colours.insert(p.rgb());
        return false;
    });
    return static_cast<int>(colours.size());
}

int PanelStrip::redPixels(const QRect& area) const
{
    return countPixels(area, [](QColor p) {
        // Red must be at least 100 and at least twice the larger other channel: (200,90,50)
        // counts, (150,80,10) does not.
        return p.red() >= 100 && p.red() >= 2 * std::max(p.green(), p.blue());
    });
}

double PanelStrip::standOut(const QRect& area) const
{
    std::vector<double> contrasts;
    countPixels(area, [&](QColor p) {
        contrasts.push_back(contrastRatio(p, m_background));
        return false;
    });
    return IconPixels::reachedByATenth(std::move(contrasts));
}

std::vector<int> PanelStrip::textBands(const QRect& area) const
{
    // The picture is cropped to the clipped area first, so the bands are measured in the area's
    // own rows.
    return IconPixels::textBands(
        m_image.copy(area.intersected(m_image.rect())).convertToFormat(QImage::Format_ARGB32));
}

double PanelStrip::lightnessDifference(const PanelStrip& other, const QRect& area,
                                       double ratio) const
{
    const QRect inside = area.intersected(m_image.rect()).intersected(other.m_image.rect());
    if (inside.isEmpty())
        return 0;
    int differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            differing += contrastRatio(m_image.pixelColor(x, y), other.m_image.pixelColor(x, y)) >= ratio;
    }
    // The share runs from 0 to 1: 60 differing pixels in an 18 x 18 area give 60/324, about 0.19.
    return double(differing) / (inside.width() * inside.height());
}

double PanelStrip::relativeLuminance(QColor colour)
{
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

double PanelStrip::contrastRatio(QColor a, QColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Symmetric in its arguments and from 1 to 21: white against black gives 1.05/0.05 = 21, and a
    // colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
