/*
 * Runs dbus-monitor in profile mode on one bus and keeps each line it prints, so that messages can
 * be counted by sender. start waits until the monitor has printed anything at all. read must be
 * called to pull in new output before any count is taken. Callers take size() as a mark and later
 * count only the lines after it, with countFrom for a total or membersFrom for a breakdown.
 */
#include "BusMonitor.h"

#include "TestApplication.h"

BusMonitor::~BusMonitor()
{
    // Killing and then waiting reaps the monitor before the QProcess member is destroyed.
    m_process.kill();
    m_process.waitForFinished();
}

bool BusMonitor::start(const QString& address)
{
    m_process.start(QStringLiteral("dbus-monitor"),
                    {QStringLiteral("--address"), address, QStringLiteral("--profile")});
    if (!m_process.waitForStarted())
        return false;
    // Any line, even a '#' header, marks the monitor as ready; waitUntil keeps calling read until
    // then or until 5000 ms pass.
    return TestApplication::waitUntil([&] { return read(), m_ready; }, 5000);
}

void BusMonitor::read()
{
    while (m_process.canReadLine()) {
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        m_ready = true;
        if (!line.startsWith(QLatin1Char('#')))
            m_lines.append(line);
    }
}

int BusMonitor::countFrom(const QSet<QString>& senders, qsizetype from) const
{
    int count = 0;
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        const QStringList fields = m_lines[i].split(QLatin1Char('\t'));
        // Profile lines are tab-separated and field 3 is the sender; a line with four fields or
        // fewer is not counted.
        count += fields.size() > 3 && senders.contains(fields[3]) ? 1 : 0;
    }
    return count;
}

QMap<QString, int> BusMonitor::membersFrom(const QSet<QString>& senders, qsizetype from) const
{
    QMap<QString, int> members;
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        const QStringList fields = m_lines[i].split(QLatin1Char('\t'));
        if (fields.size() > 7 && senders.contains(fields[3]))
            members[fields[0] + QLatin1Char(' ') + fields[6] + QLatin1Char('.') + fields[7]] += 1;
    }
    return members;
}
