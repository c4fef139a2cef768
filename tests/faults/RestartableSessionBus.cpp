#include "RestartableSessionBus.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The first line the daemon prints (the address it listens on), waited for at most 10 s.
std::string firstLine(int fd)
{
    std::string line;
    for (int waited = 0; waited < 10000;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0) {
            waited += 100;
            continue;
        }
        char c;
        if (read(fd, &c, 1) <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

} // namespace

RestartableSessionBus::RestartableSessionBus()
    : m_socket("/tmp/brenvik-restartable-bus-" + std::to_string(getpid())),
      m_address("unix:path=" + m_socket)
{
}

RestartableSessionBus::~RestartableSessionBus()
{
    stop();
}

bool RestartableSessionBus::start()
{
    if (m_pid > 0)
        return true;
    ::unlink(m_socket.c_str());
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const std::string listen = "--address=" + m_address;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
               listen.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const std::string printed = firstLine(fds[0]);
    close(fds[0]);
    if (printed.rfind(m_address, 0) != 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return false;
    }
    m_pid = pid;
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    return true;
}

void RestartableSessionBus::stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
    ::unlink(m_socket.c_str());
}
