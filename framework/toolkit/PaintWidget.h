#pragma once

#include "MouseWidget.h"

#include <QWidget>

#include <functional>

namespace fw {

// A widget that its control draws: canvases, rectangles, lines and separators.
class PaintWidget : public QWidget, public ControlLink {
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;

    PaintWidget(QWidget* parent, Painter painter);
    void dropControl() override { m_painter = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_painter;
};

} // namespace fw
