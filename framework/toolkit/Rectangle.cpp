/*
 * Draws a filled rectangle with a border through a PaintWidget whose callback calls paint. Each
 * setter stores its value and, when it changed, asks for a repaint through mirror.
 */
#include "Rectangle.h"

#include "PaintWidget.h"
#include "WidgetLook.h"

#include <QPainter>

namespace fw {

Rectangle::Rectangle(const ClassInfo& cls) : RectControl(cls) {}

const PropertyTable& Rectangle::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("FillColor", &Rectangle::FillColor, &Rectangle::setFillColor)
            .add("BorderColor", &Rectangle::BorderColor, &Rectangle::setBorderColor)
            .add("BorderWidth", &Rectangle::BorderWidth, &Rectangle::setBorderWidth);
        return t;
    }();
    return table;
}

QWidget* Rectangle::createWidget(QWidget* parent)
{
    // The callback reads the current colors and width on every paint, so a repaint is enough after
    // any change.
    return new PaintWidget(parent, [this](QPainter& p, const QRect& area) { paint(p, area); });
}

void Rectangle::mirror()
{
    // update only schedules a repaint; without a widget, nothing happens.
    if (widget())
        widget()->update();
}

void Rectangle::paint(QPainter& painter, const QRect& area) const
{
    painter.fillRect(area, toQColor(m_fillColor));
    // The border is capped at half the shorter side. BorderWidth 10 on a 12×6 area gives min(10,
    // 6, 3) = 3. Zero or a negative width draws no border.
    const int border = std::min({m_borderWidth, area.width() / 2, area.height() / 2});
    if (border <= 0)
        return;
    const QColor c = toQColor(m_borderColor);
    // Top, bottom, left and right bands. The corners are filled twice, with the same color.
    painter.fillRect(QRect(0, 0, area.width(), border), c);
    painter.fillRect(QRect(0, area.height() - border, area.width(), border), c);
    painter.fillRect(QRect(0, 0, border, area.height()), c);
    painter.fillRect(QRect(area.width() - border, 0, border, area.height()), c);
}

void Rectangle::setFillColor(Color value)
{
    if (assignIfChanged(m_fillColor, value))
        mirror();
}

void Rectangle::setBorderColor(Color value)
{
    if (assignIfChanged(m_borderColor, value))
        mirror();
}

void Rectangle::setBorderWidth(int32_t value)
{
    if (assignIfChanged(m_borderWidth, value))
        mirror();
}

} // namespace fw
