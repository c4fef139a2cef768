#include "IconPlate.h"

#include "Contrast.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

void paintRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
}

} // namespace

int IconPlate::insetAt(int side)
{
    return std::max(1, side / 16);
}

void IconPlate::paint(QPainter& painter, int side, const QColor& color)
{
    paintRounded(painter, QRectF(0, 0, side, side), side / 8.0, color);
}

void IconPlate::paintAlert(QPainter& painter, int side, const QColor& fill)
{
    const int ring = insetAt(side);
    paint(painter, side, Contrast::darkPlate());
    paintRounded(painter, QRectF(ring, ring, side - 2 * ring, side - 2 * ring),
                 std::max(0.5, side / 8.0 - ring), fill);
}

// A stem over a dot, as high as the plate inside its ring leaves room for with a margin as wide
// as the ring, and a quarter of the square wide: heavy enough to stand out from a dark panel as
// much as a light picture does, also where a panel shrinks the icon. From eight pixels wide the
// stem narrows toward the dot and the dot is round, as in a typeface.
void IconPlate::paintExclamation(QPainter& painter, int side, const QColor& color)
{
    const int width = std::max(2, int(std::lround(side * 0.25)));
    const int height = side - 4 * insetAt(side);
    const int gap = std::max(1, width / 3);
    const int stem = height - width - gap;
    const int top = (side - height) / 2;
    const int left = (side - width) / 2;
    const bool shaped = width >= 8;
    const qreal foot = shaped ? width * 0.8 : width;
    const qreal centre = left + width / 2.0;
    QPainterPath mark;
    mark.moveTo(left, top);
    mark.lineTo(left + width, top);
    mark.lineTo(centre + foot / 2, top + stem);
    mark.lineTo(centre - foot / 2, top + stem);
    mark.closeSubpath();
    const QRectF dot(left, top + stem + gap, width, width);
    if (shaped)
        mark.addEllipse(dot);
    else
        mark.addRect(dot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(mark);
}
