#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A socket where an audio server would listen, which takes connections and never answers.
class SilentAudioServer {
public:
    SilentAudioServer() : m_path("/tmp/brenvik-silent-audio-" + std::to_string(getpid()))
    {
        ::unlink(m_path.c_str());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 8) != 0)
            m_path.clear();
    }
    ~SilentAudioServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    SilentAudioServer(const SilentAudioServer&) = delete;
    SilentAudioServer& operator=(const SilentAudioServer&) = delete;

    // The server's address for PULSE_SERVER; empty when the socket could not be made.
    std::string address() const { return m_path.empty() ? std::string() : "unix:" + m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};
