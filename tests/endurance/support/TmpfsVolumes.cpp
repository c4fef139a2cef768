/*
 * Keeps process-wide state in two globals. g_isolated is set once isolate() has unshared the mount
 * namespace, made every mount private and laid a tmpfs over /media. g_mounted lists the names
 * mounted through mount() and not yet unmounted. mount() requires isolation, unmount() accepts
 * only listed names, and fill() writes to /media/<name> without checking either.
 */
#include "TmpfsVolumes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool g_isolated = false;
std::vector<std::string> g_mounted;

} // namespace

bool TmpfsVolumes::isolate(std::string& why)
{
    // Repeat calls succeed without redoing anything.
    if (g_isolated)
        return true;
    if (::geteuid() != 0) {
        why = "tmpfs volumes need root";
        return false;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        why = std::string("unshare: ") + std::strerror(errno);
        return false;
    }
    // Recursively making every mount private stops mounts made here from propagating back to the
    // namespace the process left.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("private mounts: ") + std::strerror(errno);
        return false;
    }
    ::mkdir("/media", 0755);
    // Only 64 KB, since this tmpfs holds nothing but the mount-point folders.
    if (::mount("brenvik-media", "/media", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
        why = std::string("tmpfs on /media: ") + std::strerror(errno);
        return false;
    }
    g_isolated = true;
    return true;
}

bool TmpfsVolumes::isIsolated()
{
    return g_isolated;
}

bool TmpfsVolumes::mount(const std::string& name, long sizeKilobytes)
{
    if (!g_isolated)
        return false;
    const std::string path = pathOf(name);
    ::mkdir(path.c_str(), 0755);
    // For example, sizeKilobytes 1024 gives "size=1024k,mode=0755".
    const std::string options = "size=" + std::to_string(sizeKilobytes) + "k,mode=0755";
    if (::mount(name.c_str(), path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return false;
    // A name mounted twice is listed twice; unmount() removes the first match only.
    g_mounted.push_back(name);
    return true;
}

bool TmpfsVolumes::unmount(const std::string& name)
{
    auto it = std::find(g_mounted.begin(), g_mounted.end(), name);
    if (it == g_mounted.end())
        return false;
    const std::string path = pathOf(name);
    // MNT_DETACH unmounts at once even when files on the volume are still open.
    if (::umount2(path.c_str(), MNT_DETACH) != 0)
        return false;
    ::rmdir(path.c_str());
    g_mounted.erase(it);
    return true;
}

bool TmpfsVolumes::fill(const std::string& name, long kilobytes)
{
    const std::string path = pathOf(name) + "/fill";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Converting to off_t before multiplying avoids overflow in long. posix_fallocate fails when
    // the volume lacks the space, for example 2048 KB on a 1024 KB volume, and fill() then returns
    // false.
    const bool done = ::posix_fallocate(fd, 0, off_t(kilobytes) * 1024) == 0;
    ::close(fd);
    return done;
}

std::vector<std::string> TmpfsVolumes::mounted()
{
    // Returns a copy, which later mounts do not change.
    return g_mounted;
}
