#include "IconRenderer.h"

#include "Contrast.h"
#include "IconPlate.h"
#include "IconTextLayout.h"
#include "TitleForms.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

using cocoa::AttributedRun;
using cocoa::AttributedText;

namespace {

using Heights = IconTextLayout::Heights;
// Every form is first tried in the font's own width; only where none reaches the height it
// needs is the lead drawn narrower, step by step, and last in the regular weight, whose thinner
// strokes keep three narrow digits apart.
constexpr std::array<IconTextLayout::Style, 5> kStyles{{
    {true, 100}, {true, 87}, {true, 75}, {true, 62}, {false, 62}}};
// Each form in each style, the styles in the order above.
using Arranged = std::vector<std::vector<IconTextLayout>>;

QImage blankSquare(int side)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// What a glance needs: digits 8 pixels high in a 16-pixel square, from there up three eighths of
// the side (9 at 22, 18 at 48); the letters of a unit that must show, five sixteenths.
Heights neededAt(int side)
{
    return {std::max(8, (side * 3 + 7) / 8), std::max(5, (side * 5 + 15) / 16)};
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

// The first form, in the first style, whose text reaches the heights a glance needs; when none
// does, the one drawn largest.
IconTextLayout legibleLayout(const Arranged& arranged, int box, const Heights& need)
{
    IconTextLayout largest;
    const IconTextLayout* unmeasured = nullptr;
    for (const std::vector<IconTextLayout>& forms : arranged) {
        for (const IconTextLayout& form : forms) {
            // Measuring is the cost: a form that cannot reach the heights is not fitted.
            if (!form.mayReach(box, need)) {
                if (!unmeasured || form.estimatedLeadHeight(box) > unmeasured->estimatedLeadHeight(box))
                    unmeasured = &form;
                continue;
            }
            IconTextLayout layout = form.fittedTo(box, need);
            if (layout.reaches(need))
                return layout;
            if (layout.heights().lead > largest.heights().lead)
                largest = std::move(layout);
        }
    }
    if (unmeasured) {
        IconTextLayout layout = unmeasured->fittedTo(box, need);
        if (layout.heights().lead > largest.heights().lead)
            largest = std::move(layout);
    }
    return largest;
}

Arranged arrangedForms(const AttributedText& title)
{
    Arranged arranged;
    if (!qGuiApp)
        return arranged;
    const std::vector<TitleForms::Form> forms = TitleForms::of(title);
    if (forms.empty())
        return arranged;
    for (const IconTextLayout::Style& style : kStyles) {
        std::vector<IconTextLayout> styled;
        for (const TitleForms::Form& form : forms)
            styled.push_back(IconTextLayout::arrange(form, IconRenderer::defaultTextColor(), style));
        arranged.push_back(std::move(styled));
    }
    return arranged;
}

// Some panels take the largest picture whatever size they draw at and shrink it (waybar, to 16
// pixels unless told otherwise). So the largest shows the text of the smallest in the same
// proportions, drawn at its own resolution: shrunk, its digits keep the height a glance needs.
int textSideFor(int side)
{
    return side == IconRenderer::kSizes.back() ? IconRenderer::kSizes.front() : side;
}

QImage textSquare(int side, const Arranged& arranged)
{
    const int textSide = textSideFor(side);
    const int inset = IconPlate::insetAt(textSide);
    const IconTextLayout layout =
        legibleLayout(arranged, textSide - 2 * inset, neededAt(textSide));
    if (layout.isEmpty())
        return {};
    const QColor main = mostUsed(layout.characterColors());
    QImage canvas = blankSquare(side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool alerting = Contrast::isAlerting(main);
    const QColor plate = alerting ? Contrast::alertFill(main) : Contrast::plateFor(main);
    if (alerting)
        IconPlate::paintAlert(painter, side, plate);
    else
        IconPlate::paint(painter, side, plate);
    const QPointF centre(textSide / 2.0, textSide / 2.0);
    if (textSide != side) {
        // As large as the box allows: measured on the outlines, which are not hinted when drawn
        // larger, so the digits come out as high as the smallest's, in proportion.
        const QRectF outlines = layout.outlineBounds(centre);
        const double box = side - 2 * IconPlate::insetAt(side);
        const double scale = std::min(box / outlines.width(), box / outlines.height());
        painter.translate(side / 2.0, side / 2.0);
        painter.scale(scale, scale);
        painter.translate(-outlines.center());
    }
    // The alarm's colour fills the plate and the text takes the colour that reads on it.
    layout.draw(painter, centre, [&](const QColor& color) {
        return alerting && color == main ? Contrast::textOn(plate) : Contrast::readableOn(color, plate);
    });
    return canvas;
}

// The picture as large as the box allows, its shape kept: a small picture is all a program
// gives, so it is enlarged smoothly rather than into blocks.
QImage fitted(const QImage& image, int box)
{
    if (image.size().scaled(box, box, Qt::KeepAspectRatio) == image.size())
        return image;
    return image.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage imageSquare(int side, const QImage& image, const std::optional<QColor>& plate)
{
    const int margin = plate ? std::max(2, side / 6) : IconPlate::insetAt(side);
    const QImage picture = fitted(image, side - 2 * margin);
    QImage canvas = blankSquare(side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    if (plate)
        IconPlate::paint(painter, side, *plate);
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

// Beside a label that carries the figure, an alarm is a sign of its own in place of the image.
QImage alertSquare(int side, const QColor& color)
{
    QImage canvas = blankSquare(side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Contrast::alertFill(color);
    IconPlate::paintAlert(painter, side, fill);
    IconPlate::paintExclamation(painter, side, Contrast::textOn(fill));
    return canvas;
}

QImage labelSquare(int side, const QImage& image, const AttributedText& title)
{
    const bool hasImage = !image.isNull() && image.width() > 0 && image.height() > 0;
    const std::optional<QColor> color = titleColor(title);
    if (color && Contrast::isAlerting(*color))
        return alertSquare(side, *color);
    if (hasImage)
        return imageSquare(side, image, color);
    return color ? dotSquare(side, *color) : QImage();
}

QImage square(int side, const QImage& image, const AttributedText& title, PanelLook look,
              const Arranged& arranged)
{
    QImage square;
    if (look == PanelLook::Label) {
        square = labelSquare(side, image, title);
    } else {
        if (!arranged.empty())
            square = textSquare(side, arranged);
        if (square.isNull() && !image.isNull() && image.width() > 0 && image.height() > 0)
            square = imageSquare(side, image, std::nullopt);
    }
    return square.isNull() ? QImage() : square.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage IconRenderer::renderSquare(int side, const QImage& image, const AttributedText& title,
                                  PanelLook look)
{
    const Arranged arranged = look == PanelLook::TextInIcon ? arrangedForms(title) : Arranged();
    return square(side, image, title, look, arranged);
}

QList<QImage> IconRenderer::render(const QImage& image, const AttributedText& title,
                                   PanelLook look)
{
    const Arranged arranged = look == PanelLook::TextInIcon ? arrangedForms(title) : Arranged();
    QList<QImage> squares;
    for (int side : kSizes) {
        QImage drawn = square(side, image, title, look, arranged);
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
