/*
 * Forks a dbus-daemon whose standard output is a pipe and reads from it the address the daemon
 * prints as its first line; stop() sends SIGTERM and reaps the child. start() returns 0 on any
 * failure, and stop() ignores a pid of 0.
 */
#include "BusDaemon.h"

#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The first line the daemon prints (the address it listens on), waited for at most 10 s.
std::string firstLine(int fd)
{
    std::string line;
    // Every empty or interrupted 100 ms poll adds 100 ms, so 100 of them make the 10 s limit.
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
        // End of file or a read error also ends the line, so a daemon that exits without printing
        // gives an empty address.
        if (read(fd, &c, 1) <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

} // namespace

pid_t BusDaemon::start(const std::string& listen, std::string& address,
                       const std::string& configFile)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const std::string option = "--address=" + listen;
    const std::string config = configFile.empty() ? "--session" : "--config-file=" + configFile;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // no daemon outlives a test that crashed
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--nopidfile",
               "--print-address=1", option.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec failed; the parent then reads end of file and an empty address.
        _exit(127);
    }
    // With the parent's write end closed, the read sees end of file once the child's copy closes.
    close(fds[1]);
    address = firstLine(fds[0]);
    close(fds[0]);
    if (address.empty()) {
        stop(pid);
        return 0;
    }
    return pid;
}

void BusDaemon::stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
