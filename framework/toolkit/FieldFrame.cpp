/*
 * Paints an edit field's frame and focus ring into the margin that contentMargin reserves around
 * the editor's text.
 */
#include "FieldFrame.h"

#include <QPainter>
#include <QWidget>

namespace fw {

namespace {

constexpr int kFrameWidth = 1;
constexpr int kRingAlpha = 170;

} // namespace

int FieldFrame::contentMargin()
{
    // Ring plus frame line: 2 + 1 = 3 pixels on each side.
    return kRingWidth + kFrameWidth;
}

void FieldFrame::paintFrame(QWidget& field) const
{
    QPainter painter(&field);
    const QRect box = field.rect();
    if (m_focusRing && field.hasFocus()) {
        QColor ring = field.palette().color(QPalette::Active, QPalette::Highlight);
        ring.setAlpha(kRingAlpha);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so insetting by half its width keeps the whole 2-pixel
        // stroke inside the box.
        const qreal half = kRingWidth / 2.0;
        painter.setPen(QPen(ring, kRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(box).adjusted(half, half, -half, -half), kRingWidth, kRingWidth);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (m_border) {
        painter.setPen(QPen(field.palette().color(QPalette::Window).darker(150), kFrameWidth));
        painter.setBrush(Qt::NoBrush);
        // Qt strokes a rectangle one pixel past its right and bottom edges; in a box 0..99 wide
        // the line runs from 2 to 97, leaving 98..99 for the ring.
        painter.drawRect(box.adjusted(kRingWidth, kRingWidth, -kRingWidth - kFrameWidth, -kRingWidth - kFrameWidth));
    }
}

} // namespace fw
