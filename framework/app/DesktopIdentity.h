#pragma once

#include <QIcon>
#include <QString>

namespace fw
{

// How the desktop knows the program, handed to ApplicationRunner by main(): its name, its
// installed desktop entry, its icon and the name only one of its processes in a user session may
// hold. An empty field leaves Qt's default (and no check of the session). Main thread.
struct DesktopIdentity {
    // The program's name ("Brenvik"): Qt's application name, so the X11 WM_CLASS class, and the
    // first word of the lines the framework writes to standard error.
    QString name;
    // The installed desktop entry's file name without ".desktop": the Wayland app_id, the X11
    // WM_CLASS instance and the name of the program's icon in the icon theme.
    QString desktopEntry;
    // The icon where the icon theme has none (a program run from its build tree): a file name in
    // the bundle's Contents/Resources beside the program's Contents/MacOS, or an absolute path.
    QString iconFile;
    // Held by one process of the user's session at a time (SessionClaim); the bundle identifier.
    QString sessionName;

    // Qt's application name and desktop entry; before or after the QApplication is made.
    void applyNames() const;
    // The icon of every window: the theme's icon of the desktop entry's name, else the icon
    // file; null when neither has one. Needs the QGuiApplication.
    QIcon windowIcon() const;
    // iconFile as a path; empty when there is none.
    QString iconPath() const;
};

} // namespace fw
