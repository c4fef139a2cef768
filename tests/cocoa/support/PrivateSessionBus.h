#pragma once

#include <string>

#include <sys/types.h>

// A session bus of the test's own: dbus-daemon started for this process, its address put into
// DBUS_SESSION_BUS_ADDRESS before anything connects. Start it before the first D-Bus connection
// of the process; the daemon ends with the process.
class PrivateSessionBus {
public:
    // Starts the bus once per process; false (with the reason on standard error) if it fails.
    static bool start();
    static const std::string& address();

private:
    static void stop();
    static pid_t s_pid;
    static std::string s_address;
};
