/*
 * Declares the Rectangle control: fill color, border color and border width, each with a setter
 * that triggers a repaint, drawn by paint into the widget made by createWidget. The defaults are a
 * fill of RGB 0xFFFFFF, a default Color border, and a 1-pixel border.
 */
#pragma once

#include "Color.h"
#include "RectControl.h"

namespace fw {

// A filled rectangle with a border of BorderWidth pixels (0: none).
class Rectangle : public RectControl {
public:
    explicit Rectangle(const ClassInfo& cls);

    Color FillColor() const { return m_fillColor; }
    void setFillColor(Color value);
    Color BorderColor() const { return m_borderColor; }
    void setBorderColor(Color value);
    int32_t BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int32_t value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    void paint(QPainter& painter, const QRect& area) const;

    Color m_fillColor = Color::fromRgb(0xFFFFFF);
    Color m_borderColor;
    int32_t m_borderWidth = 1;
};

} // namespace fw
