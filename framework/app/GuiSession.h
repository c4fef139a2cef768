#pragma once

#include "DesktopIdentity.h"

#include <QByteArray>

#include <vector>

class QApplication;

namespace fw
{

// The process's QApplication, on the platform PlatformChoice finds: the display the session
// names, Wayland before X11, else offscreen (with no display at all, so the program and every
// test run headless). Quitting when the last window closes is turned off: a status-bar program
// has no main window. The program's DesktopIdentity names it for the desktop: Qt's application
// name and desktop entry (the Wayland app_id), the X11 WM_CLASS ("<desktop entry>",
// "<name>") and the icon of every window. Main thread only.
class GuiSession
{
public:
    // Creates the QApplication unless one exists; destroys it again only if it made it.
    GuiSession(int& argc, char** argv, const DesktopIdentity& identity = {});
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // A QApplication for the rest of the process (tests of every layer), made once.
    static QApplication& ensure();
    static bool isOffscreen();

private:
    static QApplication* create(int& argc, char** argv);
    static void configure(const DesktopIdentity& identity);
    // argv with Qt's option "-name <instance>" after the program's name: the X11 platform takes
    // the WM_CLASS instance from it (the others leave it among the arguments, which the program
    // does not read). Kept here: the QApplication refers to them for its whole life.
    void addInstanceName(int argc, char** argv, const QString& instance);

    std::vector<QByteArray> m_argumentText;
    std::vector<char*> m_arguments;
    int m_argumentCount = 0;
    QApplication* m_created = nullptr;
};

} // namespace fw
