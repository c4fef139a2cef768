/*
 * A plain widget that hands its painting to the control's callback.
 */
#include "PaintWidget.h"

#include <QPainter>

namespace fw {

PaintWidget::PaintWidget(QWidget* parent, Painter painter) : QWidget(parent), m_painter(std::move(painter))
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void PaintWidget::paintEvent(QPaintEvent*)
{
    // After dropControl the callback is empty and nothing is drawn.
    if (!m_painter)
        return;
    QPainter painter(this);
    m_painter(painter, rect());
}

} // namespace fw
