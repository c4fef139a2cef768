/*
 * Turns SIGTERM, SIGINT and SIGHUP into Quit(0) on the main thread through a pipe. The constructor
 * publishes the pipe's write end in g_writeEnd, watches the read end with a QSocketNotifier and
 * installs onSignal, saving the old actions. onSignal writes one byte, and readPipe drains the
 * pipe and quits.
 */
#include "TerminationSignals.h"

#include "Application.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fw
{

namespace
{

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_writeEnd = -1;

} // namespace

TerminationSignals::TerminationSignals()
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Both ends stay -1, so no handler is installed and the destructor returns at once.
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readPipe(); });
    struct sigaction action {
    };
    action.sa_handler = &TerminationSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (m_pipe[0] < 0)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeEnd = -1;
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationSignals::onSignal(int)
{
    const int savedErrno = errno;
    if (g_writeEnd >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(g_writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

void TerminationSignals::readPipe()
{
    char buffer[64];
    // Draining every byte turns several quick signals into a single quit and leaves nothing for
    // the notifier until the next signal.
    while (::read(m_pipe[0], buffer, sizeof buffer) > 0) {
    }
    Quit(0);
}

} // namespace fw
