#pragma once

#include "Color.h"
#include "RectControl.h"

namespace fw {

// A line from (X1, Y1) to (X2, Y2), in window coordinates, BorderWidth pixels wide. Setting an
// end point makes the control's rectangle the line's bounding box.
class Line : public RectControl {
public:
    explicit Line(const ClassInfo& cls);

    int32_t X1() const { return m_x1; }
    void setX1(int32_t value);
    int32_t Y1() const { return m_y1; }
    void setY1(int32_t value);
    int32_t X2() const { return m_x2; }
    void setX2(int32_t value);
    int32_t Y2() const { return m_y2; }
    void setY2(int32_t value);
    int32_t BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int32_t value);
    Color LineColor() const { return m_lineColor; }
    void setLineColor(Color value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    void endPointsChanged();
    void paint(QPainter& painter, const QRect& area) const;

    int32_t m_x1 = 0;
    int32_t m_y1 = 0;
    int32_t m_x2 = 0;
    int32_t m_y2 = 0;
    int32_t m_borderWidth = 1;
    Color m_lineColor;
};

} // namespace fw
