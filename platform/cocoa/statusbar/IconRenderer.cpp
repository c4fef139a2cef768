#include "IconRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TextPiece {
    QString text;
    QFont font;
    QColor color;
    qreal width = 0;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

QFont fontFor(const cocoa::TextAttributes& attributes)
{
    QFont font;
    if (!attributes.fontName.empty())
        font.setFamilies({QString::fromStdString(attributes.fontName), font.family()});
    font.setPixelSize(std::clamp(int(std::lround(attributes.pointSize)), 1,
                                 IconRenderer::kMaxHeight));
    font.setBold(attributes.bold);
    font.setItalic(attributes.italic);
    return font;
}

TextLine layOut(const cocoa::AttributedText& title, const QColor& defaultColor)
{
    TextLine line;
    for (const cocoa::AttributedRun& run : title.runs()) {
        TextPiece piece;
        piece.text = IconRenderer::singleLine(std::u16string_view(title.text()).substr(run.start, run.length));
        piece.font = fontFor(run.attributes);
        const auto& color = run.attributes.color;
        piece.color = color ? QColor(color->red, color->green, color->blue) : defaultColor;
        const QFontMetricsF metrics(piece.font);
        piece.width = metrics.horizontalAdvance(piece.text);
        line.width += piece.width;
        line.ascent = std::max(line.ascent, metrics.ascent());
        line.descent = std::max(line.descent, metrics.descent());
        line.pieces.push_back(std::move(piece));
    }
    return line;
}

} // namespace

QString IconRenderer::singleLine(std::u16string_view text)
{
    QString line = QString::fromUtf16(text.data(), qsizetype(text.size()));
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    }
    return line;
}

IconRenderer::IconRenderer()
    : m_defaultColor(qGuiApp ? QGuiApplication::palette().color(QPalette::WindowText)
                             : QColor(Qt::black))
{
}

QImage IconRenderer::render(const QImage& image, const cocoa::AttributedText& title) const
{
    const bool drawText = qGuiApp && !title.isEmpty();
    const TextLine line = drawText ? layOut(title, m_defaultColor) : TextLine{};
    const bool hasImage = !image.isNull();
    if (!hasImage && line.pieces.empty())
        return {};

    const int textWidth = int(std::ceil(line.width));
    const int textHeight = int(std::ceil(line.ascent + line.descent));
    const int gap = hasImage && textWidth > 0 ? kGap : 0;
    const int width = std::min(kMaxWidth, (hasImage ? image.width() : 0) + gap + textWidth);
    const int height = std::min(kMaxHeight, std::max(hasImage ? image.height() : 0, textHeight));
    if (width <= 0 || height <= 0)
        return {};

    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    qreal x = 0;
    if (hasImage) {
        painter.drawImage(QPoint(0, (height - image.height()) / 2), image);
        x = image.width() + gap;
    }
    const qreal baseline = (height - (line.ascent + line.descent)) / 2.0 + line.ascent;
    for (const TextPiece& piece : line.pieces) {
        painter.setFont(piece.font);
        painter.setPen(piece.color);
        painter.drawText(QPointF(x, baseline), piece.text);
        x += piece.width;
    }
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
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
