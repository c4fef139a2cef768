#include "XvfbDisplay.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// Tests run side by side, each with its own server. A server that is going away unlinks its
// socket file late, after its abstract socket is gone: a server starting at that moment could
// take the same display number and lose its socket file to the old one. Starting and stopping
// one at a time, across processes, rules that out.
class ServerTurn
{
public:
    ServerTurn() : m_fd(open("/tmp/brenvik-e2e-xvfb.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~ServerTurn()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    ServerTurn(const ServerTurn&) = delete;
    ServerTurn& operator=(const ServerTurn&) = delete;

private:
    int m_fd;
};

} // namespace

XvfbDisplay::~XvfbDisplay()
{
    ServerTurn turn;
    ChildProcess::stop(m_process);
}

bool XvfbDisplay::start()
{
    ServerTurn turn;
    m_process.setProgram(QStringLiteral("Xvfb"));
    // No reset when the last client leaves: the tools that look at the display connect and
    // leave all the time, and a program that connects around a reset can be turned away.
    m_process.setArguments(
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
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

QString XvfbDisplay::endState() const
{
    if (m_process.state() != QProcess::NotRunning)
        return {};
    return m_process.exitStatus() == QProcess::CrashExit
               ? QStringLiteral("Xvfb was killed")
               : QStringLiteral("Xvfb ended with exit code %1").arg(m_process.exitCode());
}
