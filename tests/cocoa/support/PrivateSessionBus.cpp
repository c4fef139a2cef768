/*
 * Starts one dbus-daemon per process and points DBUS_SESSION_BUS_ADDRESS at it.
 */
#include "PrivateSessionBus.h"

#include "BusDaemon.h"

#include <cstdio>
#include <cstdlib>

pid_t PrivateSessionBus::s_pid = 0;
std::string PrivateSessionBus::s_address;

bool PrivateSessionBus::start()
{
    // Once started, later calls return true without starting another daemon.
    if (s_pid > 0)
        return true;
    s_pid = BusDaemon::start("unix:tmpdir=/tmp", s_address);
    if (s_pid <= 0) {
        std::fprintf(stderr, "PrivateSessionBus: dbus-daemon gave no address\n");
        return false;
    }
    // Overwrites any inherited session address.
    setenv("DBUS_SESSION_BUS_ADDRESS", s_address.c_str(), 1);
    // stop is registered to end the daemon at process exit.
    std::atexit(stop);
    return true;
}

const std::string& PrivateSessionBus::address()
{
    return s_address;
}

void PrivateSessionBus::stop()
{
    BusDaemon::stop(s_pid);
    s_pid = 0;
}
