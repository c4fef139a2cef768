#pragma once

#include <QWidget>

namespace fw {

class Window;

// The Qt side of a Window: its content area, the parent of every control's widget. Return and
// Enter press the window's default button, Escape its cancel button; a close request is refused
// unless the window has a close box. Holds no state of its own.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window* owner);
    void dropOwner() { m_owner = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Window* m_owner;
};

} // namespace fw
