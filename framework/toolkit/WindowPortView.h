#pragma once

#include <Carbon/MacWindows.h>

#include <QWidget>

#include <cstdint>

namespace fw
{

// Shows a Carbon window's port in a framework window: a child of the window's content area,
// below every control, as large as the port, transparent where the port is and deaf to the
// mouse. It owns the WindowRef and disposes of it with itself (that is, with the window).
// What is drawn into the port shows at the next check of its pixels, every 100 ms while the view
// is shown; a hidden window's port is not checked (its view is checked again as it shows), so a
// window that nobody sees wakes nothing. Main thread.
class WindowPortView : public QWidget
{
public:
    // A view of a new window port of that size; null when the port cannot be made.
    static WindowPortView* create(QWidget* content, int width, int height);
    ~WindowPortView() override;

    WindowRef windowRef() const { return m_window; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WindowPortView(QWidget* content, WindowRef window);
    uint64_t pixelChecksum() const;
    void checkPixels();

    WindowRef m_window;
    uint64_t m_checksum = 0;
    int m_checkTimer = 0;
};

} // namespace fw
