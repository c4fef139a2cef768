#include "IconPixels.h"

#include "Contrast.h"
#include "IconRenderer.h"
#include "PanelClient.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

bool isText(const QImage& icon, int x, int y, const QColor& text)
{
    const QColor pixel = icon.pixelColor(x, y);
    return pixel.alpha() >= 250 && std::abs(pixel.red() - text.red()) <= 40 &&
           std::abs(pixel.green() - text.green()) <= 40 &&
           std::abs(pixel.blue() - text.blue()) <= 40;
}

} // namespace

QImage IconPixels::over(const QImage& icon, const QColor& panel)
{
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
    const QRect box = textBounds(icon, text);
    if (box.isEmpty())
        return 0;
    const QImage drawn = over(icon, panel);
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!isText(icon, x, y, text))
                counts[drawn.pixel(x, y)] += 1;
        }
    }
    if (counts.empty())
        return 0;
    const auto ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    });
    return Contrast::ratio(text, QColor(ground->first));
}

double IconPixels::worstTextContrast(const QImage& icon, const QColor& text)
{
    return std::min(textContrast(icon, text, Qt::black), textContrast(icon, text, Qt::white));
}

QString IconPixels::textProblems(const IconPixmapList& pixmaps, const QColor& text)
{
    if (pixmaps.size() != qsizetype(IconRenderer::kSizes.size()))
        return QStringLiteral("%1 pixmaps").arg(pixmaps.size());
    for (qsizetype i = 0; i < pixmaps.size(); ++i) {
        const IconPixmap& pixmap = pixmaps.at(i);
        const int side = IconRenderer::kSizes[size_t(i)];
        const QImage drawn = imageOf(pixmap);
        const QString where = QStringLiteral("at %1: ").arg(side);
        if (pixmap.width != side || pixmap.height != side)
            return where + QStringLiteral("%1 x %2").arg(pixmap.width).arg(pixmap.height);
        if (textPixels(drawn, text) < side / 2)
            return where + QStringLiteral("no text");
        if (const double contrast = worstTextContrast(drawn, text); contrast < Contrast::kReadable)
            return where + QStringLiteral("contrast %1").arg(contrast);
    }
    return {};
}

QRect IconPixels::textBounds(const QImage& icon, const QColor& text)
{
    QRect box;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (isText(icon, x, y, text))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}
