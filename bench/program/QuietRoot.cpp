/*
 * Builds a private root for a child process: the constructor works out every path and mount option
 * beforehand, and enter, run in the forked child before exec, only acts on them: a new mount
 * namespace, a tmpfs, binds and links of the machine's folders, an overlay on etc, then chroot.
 */
#include "QuietRoot.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

QuietRoot::QuietRoot(const std::string& root) : m_root(root)
{
    for (const char* folder : {"usr", "dev", "proc", "sys", "tmp", "var", "work", "run"}) {
        if (access((std::string("/") + folder).c_str(), F_OK) == 0)
            m_binds.push_back({std::string("/") + folder, root + "/" + folder});
    }
    for (const char* folder : {"bin", "lib", "lib32", "lib64", "sbin"})
        m_links.push_back({std::string("usr/") + folder, root + "/" + folder});
    m_upper = root + "/.etc-upper";
    m_work = root + "/.etc-work";
    m_etc = root + "/etc";
    m_overlay = "lowerdir=/etc,upperdir=" + m_upper + ",workdir=" + m_work;
}

void QuietRoot::enter() const
{
    if (unshare(CLONE_NEWNS) != 0)
        childFail("quiet root: unshare: ");
    // Private propagation keeps the mounts below out of the machine's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        childFail("quiet root: private mounts: ");
    // The chroot's free space is this 16 MiB tmpfs's; it also hides whatever m_root held.
    if (mount("brenvik-quiet-root", m_root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              "size=16m,mode=0755") != 0)
        childFail("quiet root: tmpfs: ");
    for (const auto& [source, target] : m_binds) {
        if (mkdir(target.c_str(), 0755) != 0 ||
            mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            childFail("quiet root: bind: ");
    }
    for (const auto& [text, path] : m_links) {
        if (symlink(text.c_str(), path.c_str()) != 0)
            childFail("quiet root: link: ");
    }
    // The overlay needs its upper and work folders, both on the tmpfs, before it mounts.
    for (const std::string* folder : {&m_upper, &m_work, &m_etc}) {
        if (mkdir(folder->c_str(), 0755) != 0)
            childFail("quiet root: etc: ");
    }
    if (mount("brenvik-quiet-etc", m_etc.c_str(), "overlay", 0, m_overlay.c_str()) != 0)
        childFail("quiet root: overlay on etc: ");
    if (chroot(m_root.c_str()) != 0 || chdir("/") != 0)
        childFail("quiet root: chroot: ");
}

void QuietRoot::childFail(const char* what)
{
    // errno is read before the writes can change it.
    const char* reason = std::strerror(errno);
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, what, std::strlen(what));
    n = write(STDERR_FILENO, reason, std::strlen(reason));
    n = write(STDERR_FILENO, "\n", 1);
    _exit(125);
}
