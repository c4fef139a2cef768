/*
 * A Line keeps its two end points and its width, derives the control's rectangle from them, and
 * draws itself through a PaintWidget that the mouse passes through. Every setter except
 * LineColor's recomputes the rectangle before repainting.
 */
#include "Line.h"

#include "PaintWidget.h"
#include "WidgetLook.h"

#include <QPainter>

#include <cstdlib>

namespace fw {

Line::Line(const ClassInfo& cls) : RectControl(cls) {}

const PropertyTable& Line::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("X1", &Line::X1, &Line::setX1)
            .add("Y1", &Line::Y1, &Line::setY1)
            .add("X2", &Line::X2, &Line::setX2)
            .add("Y2", &Line::Y2, &Line::setY2)
            .add("BorderWidth", &Line::BorderWidth, &Line::setBorderWidth)
            .add("LineColor", &Line::LineColor, &Line::setLineColor);
        return t;
    }();
    return table;
}

QWidget* Line::createWidget(QWidget* parent)
{
    auto* w = new PaintWidget(parent, [this](QPainter& p, const QRect& area) { paint(p, area); });
    // Clicks on the line's box reach whatever lies beneath it.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

void Line::mirror()
{
    if (widget())
        widget()->update();
}

void Line::endPointsChanged()
{
    // A width of 0 or less still gives a box one pixel across.
    const int32_t width = std::max(1, m_borderWidth);
    setLeft(std::min(m_x1, m_x2));
    setTop(std::min(m_y1, m_y2));
    // From (10,5) to (40,5) at width 3: left 10, top 5, width 33, height 3.
    setWidth(std::abs(m_x2 - m_x1) + width);
    setHeight(std::abs(m_y2 - m_y1) + width);
    mirror();
}

void Line::paint(QPainter& painter, const QRect& area) const
{
    if (m_borderWidth <= 0)
        return;
    painter.setClipRect(area);
    painter.setPen(QPen(toQColor(m_lineColor), m_borderWidth, Qt::SolidLine, Qt::SquareCap));
    // Shifts each end point by Left/Top, then half a pen width inward; in that example the ends
    // land at (1.5,1.5) and (31.5,1.5), and the square caps fill 0..33 by 0..3.
    const QPointF offset(Left() - m_borderWidth / 2.0, Top() - m_borderWidth / 2.0);
    painter.drawLine(QPointF(m_x1, m_y1) - offset, QPointF(m_x2, m_y2) - offset);
}

void Line::setX1(int32_t value)
{
    if (assignIfChanged(m_x1, value))
        endPointsChanged();
}

void Line::setY1(int32_t value)
{
    if (assignIfChanged(m_y1, value))
        endPointsChanged();
}

void Line::setX2(int32_t value)
{
    if (assignIfChanged(m_x2, value))
        endPointsChanged();
}

void Line::setY2(int32_t value)
{
    if (assignIfChanged(m_y2, value))
        endPointsChanged();
}

void Line::setBorderWidth(int32_t value)
{
    if (assignIfChanged(m_borderWidth, value))
        endPointsChanged();
}

void Line::setLineColor(Color value)
{
    // Colour leaves the box unchanged, so a repaint is enough.
    if (assignIfChanged(m_lineColor, value))
        mirror();
}

} // namespace fw
