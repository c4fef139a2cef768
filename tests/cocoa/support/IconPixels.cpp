/*
 * Measures icons by their pixels: it composites an icon over a panel colour, finds text pixels by
 * a colour tolerance, and works out the plate and its text from how often each opaque colour
 * occurs. opaqueColours feeds plateOf and textOnPlate, and textBands and greyEdgePixels build on
 * those two. textContrast combines textBounds with over, and textProblems checks each published
 * pixmap through imageOf, textPixels, textOnPlate and plateOf. Every function is static and keeps
 * no state, so calls can come in any order.
 */
#include "IconPixels.h"

#include "Contrast.h"
#include "IconRenderer.h"
#include "PanelClient.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// Squared RGB distance with alpha ignored, for example 195075 from black to white. Callers either
// compare the squared values directly or take their square root.
int distance(const QColor& a, const QColor& b)
{
    const int red = a.red() - b.red();
    const int green = a.green() - b.green();
    const int blue = a.blue() - b.blue();
    return red * red + green * green + blue * blue;
}

// The opaque colours of an icon, most common first.
std::vector<std::pair<QRgb, int>> opaqueColours(const QImage& icon)
{
    // Keyed by QRgb, so the map hands its colours to the sort in ascending QRgb order.
    std::map<QRgb, int> counts;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            // Only fully opaque pixels count, so smoothed or translucent edges never become the
            // plate or the text.
            if (pixel.alpha() == 255)
                counts[pixel.rgb()] += 1;
        }
    }
    std::vector<std::pair<QRgb, int>> sorted(counts.begin(), counts.end());
    // A stable sort keeps ascending QRgb order among colours with equal counts, so the result is
    // the same on every run.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

bool isText(const QImage& icon, int x, int y, const QColor& text)
{
    const QColor pixel = icon.pixelColor(x, y);
    // A tolerance of 40 in each channel and alpha of at least 250. For white text, a pixel of
    // (220, 230, 240) counts and one of (210, 255, 255) does not.
    return pixel.alpha() >= 250 && std::abs(pixel.red() - text.red()) <= 40 &&
           std::abs(pixel.green() - text.green()) <= 40 &&
           std::abs(pixel.blue() - text.blue()) <= 40;
}

} // namespace

QImage IconPixels::over(const QImage& icon, const QColor& panel)
{
    // An RGB32 image is opaque, and QPainter draws with source-over, so a translucent icon pixel
    // comes out blended with the panel colour.
    QImage drawn(icon.size(), QImage::Format_RGB32);
    drawn.fill(panel);
    QPainter painter(&drawn);
    painter.drawImage(0, 0, icon);
    return drawn;
}

int IconPixels::textPixels(const QImage& icon, const QColor& text)
{
    int count = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x)
            count += isText(icon, x, y, text) ? 1 : 0;
    }
    return count;
}

double IconPixels::textContrast(const QImage& icon, const QColor& text, const QColor& panel)
{
    // Without any text pixels the box is empty and the result is 0.
    const QRect box = textBounds(icon, text);
    if (box.isEmpty())
        return 0;
    const QImage drawn = over(icon, panel);
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Text is found in the original icon, but the colour counted comes from the composited
            // image, so transparent ground shows as the panel.
            if (!isText(icon, x, y, text))
                counts[drawn.pixel(x, y)] += 1;
        }
    }
    // Empty when every pixel in the box is text, which leaves no ground to compare against.
    if (counts.empty())
        return 0;
    // With equal counts max_element keeps the first, which is the smallest QRgb key.
    const auto ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    });
    return Contrast::ratio(text, QColor(ground->first));
}

double IconPixels::worstTextContrast(const QImage& icon, const QColor& text)
{
    // A text colour that reads on one panel shade but not the other gets the lower of the two
    // figures.
    return std::min(textContrast(icon, text, Qt::black), textContrast(icon, text, Qt::white));
}

QString IconPixels::textProblems(const IconPixmapList& pixmaps, const QColor& colour)
{
    // Pixmap i is checked against kSizes[i], so the count and the order must both match. A wrong
    // count is reported before any pixel is looked at.
    if (pixmaps.size() != qsizetype(IconRenderer::kSizes.size()))
        return QStringLiteral("%1 pixmaps").arg(pixmaps.size());
    for (qsizetype i = 0; i < pixmaps.size(); ++i) {
        const IconPixmap& pixmap = pixmaps.at(i);
        const int side = IconRenderer::kSizes[size_t(i)];
        const QImage drawn = imageOf(pixmap);
        const QString where = QStringLiteral("at %1: ").arg(side);
        if (pixmap.width != side || pixmap.height != side)
            return where + QStringLiteral("%1 x %2").arg(pixmap.width).arg(pixmap.height);
        // The colour must cover at least half a side's worth of pixels. At side 22 that means 11
        // pixels.
        if (textPixels(drawn, colour) < side / 2)
            return where + QStringLiteral("no %1").arg(colour.name());
        // Only the first problem found is returned. The checks run smallest index first and stop
        // at the first failure.
        const QColor text = textOnPlate(drawn);
        if (!text.isValid())
            return where + QStringLiteral("no text on a plate");
        if (const double contrast = Contrast::ratio(text, plateOf(drawn)); contrast < Contrast::kReadable)
            return where + QStringLiteral("contrast %1").arg(contrast);
    }
    return {};
}

QRect IconPixels::textBounds(const QImage& icon, const QColor& text)
{
    // A default QRect is null, and uniting a null rect with another gives the other, so the box
    // starts at the first text pixel found.
    QRect box;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (isText(icon, x, y, text))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QColor IconPixels::plateOf(const QImage& icon)
{
    const auto colours = opaqueColours(icon);
    // Invalid when the icon has no fully opaque pixel.
    return colours.empty() ? QColor() : QColor(colours.front().first);
}

QColor IconPixels::textOnPlate(const QImage& icon)
{
    const QColor plate = plateOf(icon);
    // Colours are visited most common first. The plate itself has a ratio of 1 and is passed over,
    // so the first colour reaching 3:1 wins.
    for (const auto& [colour, count] : opaqueColours(icon)) {
        if (plate.isValid() && Contrast::ratio(QColor(colour), plate) >= 3.0)
            return QColor(colour);
    }
    return {};
}

std::vector<int> IconPixels::textBands(const QImage& icon)
{
    const QColor plate = plateOf(icon);
    const QColor text = textOnPlate(icon);
    std::vector<int> bands;
    if (!text.isValid())
        return bands;
    // Tracks whether the previous row held text. A new band starts only on a change from no text
    // to text. Rows 2 to 5 and 7 to 8 holding text give {4, 2}.
    bool inBand = false;
    for (int y = 0; y < icon.height(); ++y) {
        bool holdsText = false;
        // The scan of a row stops at its first text pixel.
        for (int x = 0; x < icon.width() && !holdsText; ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            // Comparing squared distances gives the same answer as comparing true distances.
            holdsText = pixel.alpha() == 255 && distance(pixel, text) < distance(pixel, plate);
        }
        if (holdsText && !inBand)
            bands.push_back(0);
        if (holdsText)
            ++bands.back();
        inBand = holdsText;
    }
    return bands;
}

int IconPixels::greyEdgePixels(const QImage& icon)
{
    const QColor plate = plateOf(icon);
    const QColor text = textOnPlate(icon);
    if (!text.isValid())
        return 0;
    // The straight-line RGB distance from plate to text, for example about 441.7 from black to
    // white.
    const double span = std::sqrt(double(distance(plate, text)));
    int count = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            const double fromPlate = std::sqrt(double(distance(pixel, plate)));
            const double fromText = std::sqrt(double(distance(pixel, text)));
            // On the line between the two colours, not some third colour such as a ring.
            const bool between = fromPlate + fromText <= span * 1.1;
            // Both ends are excluded by the fifths. On black and white, the grey (128, 128, 128)
            // is about 221.7 from black and 220.0 from white. Their sum of about 441.7 is within
            // 485.9, and both are at least 88.3, so it counts.
            count += pixel.alpha() == 255 && between && fromPlate >= span / 5 && fromText >= span / 5;
        }
    }
    return count;
}

double IconPixels::standOut(const QImage& icon, const QColor& panel)
{
    const QImage drawn = over(icon, panel);
    std::vector<double> contrasts;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            contrasts.push_back(Contrast::ratio(drawn.pixelColor(x, y), panel));
    }
    return reachedByATenth(std::move(contrasts));
}

double IconPixels::reachedByATenth(std::vector<double> contrasts)
{
    if (contrasts.empty())
        return 1;
    // At least one value is used, so fewer than ten values give the maximum. 256 values, from 16 x
    // 16, give the 25th largest.
    const size_t tenth = std::max<size_t>(1, contrasts.size() / 10);
    // A descending nth_element puts the tenth-largest value at index tenth - 1 without sorting the
    // rest.
    std::nth_element(contrasts.begin(), contrasts.begin() + long(tenth - 1), contrasts.end(),
                     std::greater<double>());
    return contrasts[tenth - 1];
}

double IconPixels::lightnessDifference(const QImage& first, const QImage& second,
                                       const QColor& panel, double ratio)
{
    const QImage a = over(first, panel);
    const QImage b = over(second, panel);
    // Icons of different sizes, or a null image, give 0.
    if (a.size() != b.size() || a.isNull())
        return 0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += Contrast::ratio(a.pixelColor(x, y), b.pixelColor(x, y)) >= ratio;
    }
    return double(differing) / (a.width() * a.height());
}

double IconPixels::unevenBlockShare(const QImage& icon, int factor)
{
    int blocks = 0;
    int uneven = 0;
    // Only whole blocks are looked at. A side of 22 with a factor of 4 covers 20 rows and columns,
    // and the rest are skipped.
    for (int top = 0; top + factor <= icon.height(); top += factor) {
        for (int left = 0; left + factor <= icon.width(); left += factor) {
            std::set<QRgb> colours;
            for (int y = top; y < top + factor; ++y) {
                for (int x = left; x < left + factor; ++x)
                    colours.insert(icon.pixel(x, y));
            }
            // A block is skipped only when every pixel has the same fully transparent value.
            // Transparent pixels with differing RGB still count as uneven.
            if (colours.size() == 1 && qAlpha(*colours.begin()) == 0)
                continue;
            ++blocks;
            uneven += colours.size() > 1;
        }
    }
    // An icon with no counted block gives 0.
    return blocks == 0 ? 0 : double(uneven) / blocks;
}
