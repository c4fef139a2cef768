#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// Debian's GNOME Shell with its AppIndicator extension, on the test's session bus, as a user's
// session has it: headless on Wayland (`--headless --wayland --no-x11 --virtual-monitor
// 1280x800`), with a home, a runtime folder and settings of its own. The extension is enabled
// through org.gnome.shell enabled-extensions in a GSettings keyfile (GSETTINGS_BACKEND=keyfile),
// so no dconf service is needed. The shell asks for logind, accounts and the like on the system
// bus; it gets a private, empty one, where each such question fails at once. It owns the
// StatusNotifierWatcher name, so the test's own watcher must have left the bus.
//
// What the shell shows is read from its own screenshots (org.gnome.Shell.Screenshot, which
// answers only the owners of a few names: the test takes org.gnome.Screenshot). Everything
// stops with the object and dies with the test.
class GnomeShell
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;
    // The top bar right of the clock and left of the system menu: where status items show.
    static QRect itemArea() { return QRect(720, 0, 512, kTopBarHeight); }

    // `logFile`: where the shell's output goes.
    explicit GnomeShell(QString logFile);
    ~GnomeShell();
    GnomeShell(const GnomeShell&) = delete;
    GnomeShell& operator=(const GnomeShell&) = delete;

    // Starts the shell and waits until its watcher and its screenshot service are on the bus.
    bool start();
    QString startError() const { return m_startError; }
    bool isRunning() const { return m_shell.state() != QProcess::NotRunning; }
    // The Wayland display the shell serves, as a path a client can use from any runtime folder.
    QString waylandDisplay() const;

    // The top bar as the shell draws it now, also saved as `file`; null when the shell gave none.
    QImage topBar(const QString& file) const;

    void stop();

private:
    static constexpr int kTopBarHeight = 32;

    bool writeSettings();
    QProcessEnvironment environment() const;
    bool fail(const QString& error);

    QString m_logFile;
    QTemporaryDir m_home;
    QProcess m_shell;
    pid_t m_systemBus = 0;
    QString m_systemBusAddress;
    QString m_startError;
};
