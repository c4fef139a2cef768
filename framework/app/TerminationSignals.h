#pragma once

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace fw
{

// While it lives, SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C, the terminal
// closing) ask the application to quit with exit code 0, so CancelClose and Close run as for
// any other quit. The signal handler only writes to a pipe; the quit is asked on the main
// thread. The previous handlers come back when it goes. One at a time, main thread.
class TerminationSignals
{
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    static void onSignal(int signal);
    void readPipe();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[3] = {};
};

} // namespace fw
