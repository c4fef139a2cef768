#pragma once

class QApplication;

namespace fw
{

// The process's QApplication, on the platform PlatformChoice finds: the display the session
// names, Wayland before X11, else offscreen (with no display at all, so the program and every
// test run headless). Quitting when the last window closes is turned off: a status-bar program
// has no main window. Main thread only.
class GuiSession
{
public:
    // Creates the QApplication unless one exists; destroys it again only if it made it.
    GuiSession(int& argc, char** argv);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // A QApplication for the rest of the process (tests of every layer), made once.
    static QApplication& ensure();
    static bool isOffscreen();

private:
    static QApplication* create(int& argc, char** argv);
    static void configure(QApplication& app);

    QApplication* m_created = nullptr;
};

} // namespace fw
