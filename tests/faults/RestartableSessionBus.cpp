/*
 * Runs a dbus-daemon on a socket named from the process id, accepts it only if the daemon printed
 * that address, and publishes the address to the environment.
 */
#include "RestartableSessionBus.h"

#include "BusDaemon.h"

#include <cstdlib>

#include <unistd.h>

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
    std::string printed;
    const pid_t pid = BusDaemon::start(m_address, printed);
    if (pid <= 0)
        return false;
    // If the printed address does not begin with ours, the daemon is stopped and start fails.
    if (printed.rfind(m_address, 0) != 0) {
        BusDaemon::stop(pid);
        return false;
    }
    m_pid = pid;
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    return true;
}

void RestartableSessionBus::stop()
{
    BusDaemon::stop(m_pid);
    m_pid = 0;
    ::unlink(m_socket.c_str());
}
