#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A panel's process as the session bus and /proc show it: the stand-in PanelHostStub started
// through a link named `command`, so that its /proc/PID/comm reads `command`. It owns
// `ownedNames` and registers `hostName` (when not empty) with the StatusNotifierWatcher; it
// leaves the bus when stopped or destroyed. Starting does not wait: the stand-in may call into
// the test's own process, so wait for isReady() with the event loop running.
class FakePanelHost {
public:
    FakePanelHost(const QString& command, const QStringList& ownedNames,
                  const QString& hostName = {});
    ~FakePanelHost();
    FakePanelHost(const FakePanelHost&) = delete;
    FakePanelHost& operator=(const FakePanelHost&) = delete;

    // True once it owns its names and registered.
    bool isReady();
    void stop();

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_output;
};
