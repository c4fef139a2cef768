#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A real tmpfs mounted at /media/<name> while the object lives, so that the framework lists
// one more volume (root only). `why` says why there is none: not root, or the mount failed.
class TmpfsMount {
public:
    explicit TmpfsMount(const std::string& name, const char* size = "size=8m")
    {
        if (::geteuid() != 0) {
            m_why = "mounting needs root";
            return;
        }
        const std::string point = "/media/" + name;
        std::filesystem::create_directories(point);
        if (::mount("tmpfs", point.c_str(), "tmpfs", 0, size) != 0) {
            m_why = std::string("cannot mount tmpfs here: ") + std::strerror(errno);
            std::error_code ignored;
            std::filesystem::remove(point, ignored);
            return;
        }
        m_mountPoint = point;
    }
    ~TmpfsMount()
    {
        if (m_mountPoint.empty())
            return;
        ::umount2(m_mountPoint.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(m_mountPoint, ignored);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return !m_mountPoint.empty(); }
    const std::string& mountPoint() const { return m_mountPoint; }
    const std::string& why() const { return m_why; }
    // Unmounts now (the test watches the volume go); false when the kernel refused.
    bool unmount()
    {
        if (m_mountPoint.empty() || ::umount2(m_mountPoint.c_str(), 0) != 0)
            return false;
        std::error_code ignored;
        std::filesystem::remove(m_mountPoint, ignored);
        m_mountPoint.clear();
        return true;
    }

private:
    std::string m_mountPoint;
    std::string m_why;
};
