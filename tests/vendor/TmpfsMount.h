#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A real tmpfs mounted for one test (root only; the test is skipped elsewhere).
class TmpfsMount {
public:
    // Mounts at `where` (made when missing) with the tmpfs options; false with `why` set when
    // it cannot be done here.
    bool mount(const std::filesystem::path& where, const std::string& options, std::string& why)
    {
        if (::geteuid() != 0) {
            why = "mounting needs root";
            return false;
        }
        std::filesystem::create_directories(where);
        if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("cannot mount tmpfs here: ") + std::strerror(errno);
            std::filesystem::remove(where);
            return false;
        }
        m_point = where;
        return true;
    }

    bool remountReadOnly()
    {
        return ::mount("tmpfs", m_point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    const std::filesystem::path& point() const { return m_point; }

    ~TmpfsMount()
    {
        if (m_point.empty())
            return;
        ::umount2(m_point.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(m_point, ignored);
    }

private:
    std::filesystem::path m_point;
};
