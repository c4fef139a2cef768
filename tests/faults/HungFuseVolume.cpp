/*
 * Mounts a FUSE file system whose device descriptor this object holds but never reads, so every
 * request the kernel sends to the mount waits. release() closes the descriptor, which ends the
 * connection, then lazily unmounts the volume and removes its folder. The destructor calls
 * release(), and so does a failed mount. m_device and m_path record what is still held.
 */
#include "HungFuseVolume.h"

#include "TmpfsVolumes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

HungFuseVolume::~HungFuseVolume()
{
    release();
}

bool HungFuseVolume::mount(const std::string& name, std::string& why)
{
    // The mount point lies under the private tmpfs on /media, so no folder is made on the real
    // disk.
    if (!TmpfsVolumes::isIsolated()) {
        why = "the hung volume needs the tmpfs volumes' mount namespace";
        return false;
    }
    // O_CLOEXEC keeps child processes from inheriting the descriptor, which would keep the
    // connection open after release().
    m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (m_device < 0) {
        why = std::string("/dev/fuse: ") + std::strerror(errno);
        return false;
    }
    m_path = TmpfsVolumes::pathOf(name);
    ::mkdir(m_path.c_str(), 0755);
    // The kernel's first request (INIT) is never read, so every later one waits for it.
    const std::string options =
        "fd=" + std::to_string(m_device) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount(name.c_str(), m_path.c_str(), "fuse.brenvik-hung", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0) {
        why = std::string("mounting FUSE: ") + std::strerror(errno);
        // m_path is already set, so release() also removes the folder made above.
        release();
        return false;
    }
    return true;
}

void HungFuseVolume::release()
{
    // Closing comes before unmounting so that waiting calls end with an error first.
    if (m_device >= 0) {
        ::close(m_device);
        m_device = -1;
    }
    // Cleared afterwards, so a second call, such as the destructor's after an explicit release(),
    // does nothing.
    if (!m_path.empty()) {
        ::umount2(m_path.c_str(), MNT_DETACH);
        ::rmdir(m_path.c_str());
        m_path.clear();
    }
}
