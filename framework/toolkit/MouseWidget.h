#pragma once

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPoint>

namespace fw {

// What a drawn control does with the mouse. mousePressed returning true claims the press:
// its release is then delivered to mouseReleased of the same control, wherever the pointer is
// (Qt grabs the mouse for the widget that took the press), and the widget's own handling of
// that press and release is skipped.
class MouseSink {
public:
    virtual void mouseEntered() = 0;
    virtual void mouseExited() = 0;
    virtual bool mousePressed(QPoint at) = 0;
    virtual void mouseReleased(QPoint at) = 0;

protected:
    ~MouseSink() = default;
};

// A widget that calls back into its control: the control drops the link when it leaves its
// window or dies, since the widget itself is deleted later by the event loop.
class ControlLink {
public:
    virtual void dropControl() = 0;

protected:
    ~ControlLink() = default;
};

// A Qt widget class whose mouse events go to a MouseSink first.
template <class QtWidget> class MouseWidget : public QtWidget, public ControlLink {
public:
    template <class... Args>
    explicit MouseWidget(MouseSink* sink, Args&&... args) : QtWidget(std::forward<Args>(args)...), m_sink(sink)
    {
    }

    void dropControl() override { m_sink = nullptr; }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        if (m_sink)
            m_sink->mouseEntered();
        QtWidget::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override
    {
        if (m_sink)
            m_sink->mouseExited();
        QtWidget::leaveEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_sink && m_sink->mousePressed(event->position().toPoint())) {
            m_claimed = true;
            event->accept();
            return;
        }
        QtWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_claimed) {
            m_claimed = false;
            if (m_sink)
                m_sink->mouseReleased(event->position().toPoint());
            event->accept();
            return;
        }
        QtWidget::mouseReleaseEvent(event);
    }

private:
    MouseSink* m_sink;
    bool m_claimed = false;
};

} // namespace fw
