#include "PrivateSessionBus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t PrivateSessionBus::s_pid = 0;
std::string PrivateSessionBus::s_address;

namespace {

// Reads the first line the daemon prints (its address), waiting at most 10 s.
std::string readLine(int fd)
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
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

} // namespace

bool PrivateSessionBus::start()
{
    if (s_pid > 0)
        return true;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // no daemon outlives a test that crashed
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
               "--print-address=1", "--address=unix:tmpdir=/tmp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    s_address = readLine(pipeFds[0]);
    close(pipeFds[0]);
    if (s_address.empty()) {
        std::fprintf(stderr, "PrivateSessionBus: dbus-daemon gave no address\n");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return false;
    }
    s_pid = pid;
    setenv("DBUS_SESSION_BUS_ADDRESS", s_address.c_str(), 1);
    std::atexit(stop);
    return true;
}

const std::string& PrivateSessionBus::address()
{
    return s_address;
}

void PrivateSessionBus::stop()
{
    if (s_pid <= 0)
        return;
    kill(s_pid, SIGTERM);
    waitpid(s_pid, nullptr, 0);
    s_pid = 0;
}
