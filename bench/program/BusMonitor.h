#pragma once

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

// dbus-monitor on a bus, one line per message (--profile: type, time, serial, sender, ...).
class BusMonitor
{
public:
    BusMonitor() = default;
    ~BusMonitor();
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;

    // False when dbus-monitor did not start or said nothing within 5 s.
    bool start(const QString& address);
    // Takes in what the monitor printed since the last call.
    void read();
    qsizetype size() const { return m_lines.size(); }
    // Messages since line `from` sent by one of `senders`.
    int countFrom(const QSet<QString>& senders, qsizetype from) const;
    // How many of them by type, interface and member, for a look at what was sent.
    QMap<QString, int> membersFrom(const QSet<QString>& senders, qsizetype from) const;

private:
    QProcess m_process;
    QStringList m_lines;
    bool m_ready = false;
};
