#include "XvfbDisplay.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>

#include <csignal>

XvfbDisplay::~XvfbDisplay()
{
    ChildProcess::stop(m_process);
}

bool XvfbDisplay::start()
{
    m_process.setProgram(QStringLiteral("Xvfb"));
    m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                            QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::dieWithTest(m_process, SIGTERM);
    m_process.start();
    // The server writes its display number once it accepts connections.
    QDeadlineTimer deadline(15000);
    QByteArray line;
    while (!line.endsWith('\n') && !deadline.hasExpired() &&
           m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        line += m_process.readAll();
    bool ok = false;
    const int number = line.trimmed().toInt(&ok);
    if (!ok) {
        m_startError = QStringLiteral("Xvfb gave no display number: ") + m_process.errorString();
        return false;
    }
    m_name = QStringLiteral(":%1").arg(number);
    return true;
}
