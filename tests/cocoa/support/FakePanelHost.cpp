/*
 * Starts the panel stub through a symlink in a temporary folder, passing each owned name after
 * --own and a non-empty host name after --register-host, then watches its standard output for
 * "ready".
 */
#include "FakePanelHost.h"

#include <QFile>

FakePanelHost::FakePanelHost(const QString& command, const QStringList& ownedNames,
                             const QString& hostName)
{
    const QString link = m_folder.filePath(command);
    // When the folder or link can't be made, nothing is started: isReady() stays false and stop()
    // returns at once.
    if (!m_folder.isValid() || !QFile::link(QStringLiteral(PANEL_HOST_STUB), link))
        return;
    QStringList arguments;
    for (const QString& name : ownedNames)
        arguments << QStringLiteral("--own") << name;
    if (!hostName.isEmpty())
        arguments << QStringLiteral("--register-host") << hostName;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(link, arguments);
}

bool FakePanelHost::isReady()
{
    // Output piles up across calls, so a "ready" split over two reads is still seen.
    m_output += m_process.readAllStandardOutput();
    return m_output.startsWith("ready");
}

FakePanelHost::~FakePanelHost()
{
    stop();
}

void FakePanelHost::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    // Kill only after five seconds without the process finishing.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
