#include "IconRenderer.h"

#include "Contrast.h"
#include "IconTextLayout.h"
#include "TitleForms.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using cocoa::AttributedRun;
using cocoa::AttributedText;

namespace {

QImage blankSquare(int side)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

void paintPlate(QPainter& painter, int side, const QColor& color)
{
    const qreal radius = side / 8.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, 0, side, side), radius, radius);
}

std::optional<QColor> mostCounted(const std::map<QRgb, size_t>& counts)
{
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? std::nullopt : std::optional<QColor>(QColor(most->first));
}

// The colour most of the title's coloured characters ask for.
std::optional<QColor> titleColor(const AttributedText& title)
{
    std::map<QRgb, size_t> counts;
    for (const AttributedRun& run : title.runs()) {
        if (const auto& c = run.attributes.color)
            counts[qRgb(c->red, c->green, c->blue)] += run.length;
    }
    return mostCounted(counts);
}

QColor mostUsed(const std::vector<QColor>& colors)
{
    std::map<QRgb, size_t> counts;
    for (const QColor& color : colors)
        counts[color.rgb()] += 1;
    return mostCounted(counts).value_or(IconRenderer::defaultTextColor());
}

// The most complete form of the title that is still legible in the square; when none is, the
// one drawn largest.
IconTextLayout legibleLayout(const std::vector<IconTextLayout>& forms, int box, int side)
{
    const int legible = int(std::ceil(IconRenderer::kLegibleShare * side));
    const IconTextLayout* largest = nullptr;
    for (const IconTextLayout& form : forms) {
        // Measuring is the cost: a form that cannot come near legible is not fitted.
        if (form.estimatedPixelSize(box) >= legible - 1) {
            IconTextLayout layout = form.fittedTo(box);
            if (layout.pixelSize() >= legible)
                return layout;
        }
        if (!largest || form.estimatedPixelSize(box) > largest->estimatedPixelSize(box))
            largest = &form;
    }
    return largest ? largest->fittedTo(box) : IconTextLayout();
}

std::vector<IconTextLayout> arrangedForms(const AttributedText& title)
{
    std::vector<IconTextLayout> forms;
    if (!qGuiApp)
        return forms;
    for (const TitleForms::Words& form : TitleForms::of(title))
        forms.push_back(IconTextLayout::arrange(form, IconRenderer::defaultTextColor()));
    return forms;
}

QImage textSquare(int side, const std::vector<IconTextLayout>& forms)
{
    const int inset = std::max(1, side / 16);
    const IconTextLayout layout = legibleLayout(forms, side - 2 * inset, side);
    if (layout.isEmpty())
        return {};
    const QColor plate = Contrast::plateFor(mostUsed(layout.characterColors()));
    QImage canvas = blankSquare(side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPlate(painter, side, plate);
    layout.draw(painter, QPointF(side / 2.0, side / 2.0),
                [&](const QColor& color) { return Contrast::readableOn(color, plate); });
    return canvas;
}

// Whole factors up keep every pixel of a small picture sharp; larger ones shrink smoothly.
QImage fitted(const QImage& image, int box)
{
    if (image.width() <= box && image.height() <= box) {
        const int factor = std::max(1, std::min(box / image.width(), box / image.height()));
        return factor == 1 ? image
                           : image.scaled(image.width() * factor, image.height() * factor,
                                          Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return image.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage imageSquare(int side, const QImage& image, const std::optional<QColor>& plate)
{
    const int margin = plate ? std::max(2, side / 6) : 0;
    const QImage picture = fitted(image, side - 2 * margin);
    QImage canvas = blankSquare(side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    if (plate)
        paintPlate(painter, side, *plate);
    painter.drawImage(QPoint((side - picture.width()) / 2, (side - picture.height()) / 2),
                      picture);
    return canvas;
}

// The title's colour beside a label when there is no image: a dot, ringed so that it shows on
// any panel.
QImage dotSquare(int side, const QColor& color)
{
    QImage canvas = blankSquare(side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = std::max(1.0, side / 16.0);
    const qreal diameter = side * 0.6;
    painter.setPen(QPen(Contrast::plateFor(color), ring));
    painter.setBrush(color);
    painter.drawEllipse(QRectF((side - diameter) / 2, (side - diameter) / 2, diameter, diameter));
    return canvas;
}

} // namespace

namespace {

QImage square(int side, const QImage& image, const AttributedText& title, PanelLook look,
              const std::vector<IconTextLayout>& forms)
{
    const bool hasImage = !image.isNull() && image.width() > 0 && image.height() > 0;
    QImage square;
    if (look == PanelLook::TextInIcon) {
        if (!forms.empty())
            square = textSquare(side, forms);
        if (square.isNull() && hasImage)
            square = imageSquare(side, image, std::nullopt);
    } else if (hasImage) {
        square = imageSquare(side, image, titleColor(title));
    } else if (const std::optional<QColor> color = titleColor(title)) {
        square = dotSquare(side, *color);
    }
    return square.isNull() ? QImage() : square.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage IconRenderer::renderSquare(int side, const QImage& image, const AttributedText& title,
                                  PanelLook look)
{
    const std::vector<IconTextLayout> forms =
        look == PanelLook::TextInIcon ? arrangedForms(title) : std::vector<IconTextLayout>();
    return square(side, image, title, look, forms);
}

QList<QImage> IconRenderer::render(const QImage& image, const AttributedText& title,
                                   PanelLook look)
{
    const std::vector<IconTextLayout> forms =
        look == PanelLook::TextInIcon ? arrangedForms(title) : std::vector<IconTextLayout>();
    QList<QImage> squares;
    for (int side : kSizes) {
        QImage drawn = square(side, image, title, look, forms);
        if (drawn.isNull())
            return {};
        squares.append(std::move(drawn));
    }
    return squares;
}

int IconRenderer::menuBarWidth(const QImage& image, const AttributedText& title)
{
    qreal textWidth = 0;
    if (qGuiApp) {
        for (const AttributedRun& run : title.runs()) {
            QFont font = IconTextLayout::fontFor(run.attributes);
            font.setPixelSize(std::clamp(int(std::lround(run.attributes.pointSize)), 1, 256));
            textWidth += QFontMetricsF(font).horizontalAdvance(singleLine(
                std::u16string_view(title.text()).substr(run.start, run.length)));
        }
    }
    const int text = int(std::ceil(textWidth));
    const int picture = image.isNull() ? 0 : image.width();
    return picture + (picture > 0 && text > 0 ? kMenuBarGap : 0) + text;
}

QString IconRenderer::singleLine(std::u16string_view text)
{
    QString line = QString::fromUtf16(text.data(), qsizetype(text.size()));
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    }
    return line;
}

IconPixmap IconRenderer::toIconPixmap(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    IconPixmap pixmap;
    pixmap.width = argb.width();
    pixmap.height = argb.height();
    pixmap.bytes.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* out = reinterpret_cast<uchar*>(pixmap.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            qToBigEndian<quint32>(row[x], out);
            out += 4;
        }
    }
    return pixmap;
}
