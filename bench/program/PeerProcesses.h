#pragma once

#include "ProcessHome.h"

#include <QProcess>
#include <QString>

#include <vector>

#include <sys/types.h>

class QuietRoot;

// The tools a user would run instead, started beside the program and measured over the same
// window, each with a home of its own:
//   fsguard  the panel's free-space plug-in, in xfce4-panel on the given X display, with a
//            private session bus for its settings service (xfconfd); the process measured is
//            the one that runs the plug-in (the panel runs it in a wrapper process of its own)
//   conky    the free space of / every 2 s, written to standard output (no X)
//   qtloop   a bare Qt widgets program on the display whose one 2-second timer does nothing:
//            the floor that any Qt program waking every 2 s pays (brenvik_idle_loop)
// Each one that cannot be started (its package is missing) is left out with a line on standard
// error. With a quiet root, each runs in it, as the program does. Every process started here
// dies with the benchmark and is stopped with the object.
class PeerProcesses
{
public:
    struct Peer {
        QString name;
        pid_t pid = 0;
    };

    PeerProcesses();
    ~PeerProcesses();
    PeerProcesses(const PeerProcesses&) = delete;
    PeerProcesses& operator=(const PeerProcesses&) = delete;

    void start(const QString& display, const QuietRoot* root);
    const std::vector<Peer>& peers() const { return m_peers; }
    // What conky printed: its lines and the last one.
    QString conkyOutput();

private:
    bool writeSettings() const;
    QProcessEnvironment environment(const QString& display) const;
    void startChild(QProcess& process, const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment, const QString& log);
    bool startPanelBus(const QString& display);
    void startPanel(const QString& display);
    void startConky();
    void startIdleLoop(const QString& display);
    void fail(const char* peer, const QString& why, const QString& log) const;

    ProcessHome m_home;
    const QuietRoot* m_root = nullptr;
    QProcess m_bus;
    QString m_busAddress;
    QProcess m_panel;
    QProcess m_conky;
    QProcess m_idleLoop;
    std::vector<Peer> m_peers;
};
