#pragma once

#include <string>

#include <sys/types.h>

// A session bus at a fixed address that a test can stop and start again, as a desktop session
// restarts its bus: dbus-daemon listening on a socket of its own, named in
// DBUS_SESSION_BUS_ADDRESS from the first start on. The daemon dies with the test process.
class RestartableSessionBus {
public:
    RestartableSessionBus();
    ~RestartableSessionBus();
    RestartableSessionBus(const RestartableSessionBus&) = delete;
    RestartableSessionBus& operator=(const RestartableSessionBus&) = delete;

    bool start();
    void stop();
    bool isRunning() const { return m_pid > 0; }
    const std::string& address() const { return m_address; }

private:
    std::string m_socket;
    std::string m_address;
    pid_t m_pid = 0;
};
