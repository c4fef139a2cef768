#pragma once

#include "DisplayWindows.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// Debian's xfce4-panel on the test's X display and session bus, as a fresh Xfce session has
// it: one panel along the top in Debian's default look (dark, 26 px high, 16 px icons) that
// holds the StatusNotifierItem plug-in with its default settings. The plug-in owns the
// StatusNotifierWatcher name, so the test's own watcher must have left the bus. The panel's
// settings daemon (xfconfd) is started here, before the panel could have the bus start it,
// with a home of the panel's own: nothing is written outside that home. Everything stops with
// the object and dies with the test; the panel runs without a window manager.
class XfcePanel
{
public:
    explicit XfcePanel(QString display);
    ~XfcePanel();
    XfcePanel(const XfcePanel&) = delete;
    XfcePanel& operator=(const XfcePanel&) = delete;

    // Starts the settings daemon and the panel, then waits until the panel's window shows and
    // its plug-in watches for items.
    bool start();
    QString startError() const { return m_startError; }

    // The plug-in's "show labels" setting, changed through the settings daemon as the plug-in's
    // own dialog changes it.
    bool setLabelsShown(bool shown);
    // What the plug-in's watcher lists: "service/path" or "service" per item.
    QStringList registeredItems() const;
    // The panel's window across the top of the screen.
    std::optional<DisplayWindows::Window> window() const;

    void stop();

private:
    bool writeSettings();
    bool startSettingsDaemon();
    bool startPanel();
    QProcessEnvironment environment() const;
    bool fail(const QString& error);

    QString m_display;
    DisplayWindows m_windows;
    QTemporaryDir m_home;
    QProcess m_settingsDaemon;
    QProcess m_panel;
    QString m_startError;
};
