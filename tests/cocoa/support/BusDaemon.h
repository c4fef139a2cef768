#pragma once

#include <string>

#include <sys/types.h>

// dbus-daemon as a child of the test: a session bus listening where it is told, ending with the
// test process even when the test crashes. A configuration file of the test's own takes the
// place of the session bus's, for a bus that other users may reach.
class BusDaemon
{
public:
    // Starts one listening on `listen` (a D-Bus server address); its pid, with the address it
    // printed in `address`, or 0 when it could not be started or printed none within 10 s.
    static pid_t start(const std::string& listen, std::string& address,
                       const std::string& configFile = {});
    static void stop(pid_t pid);
};
