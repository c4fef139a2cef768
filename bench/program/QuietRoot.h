#pragma once

#include <string>
#include <utility>
#include <vector>

// A root volume that nothing writes to, for a measured process: a tmpfs holding binds of the
// machine's folders (bin, lib and sbin are links into usr on Debian 12), entered in a mount
// namespace of the process's own, so that the free space it shows stays as it is however busy
// the machine's disk is. /etc is an overlay whose upper layer lies on the tmpfs: the files are
// the machine's, the free space the tmpfs's (the program measures its startup volume at /etc).
// Root only. Every path is made before the fork, since the child may only make system calls;
// one object serves any number of children, each of which mounts its own tmpfs.
class QuietRoot
{
public:
    // `root`: an empty folder, the mount point of each child's tmpfs.
    explicit QuietRoot(const std::string& root);

    // In the child between fork and exec; on failure it says why and exits with 125.
    void enter() const;

private:
    [[noreturn]] static void childFail(const char* what);

    std::string m_root;
    std::vector<std::pair<std::string, std::string>> m_binds;
    std::vector<std::pair<std::string, std::string>> m_links;
    std::string m_upper, m_work, m_etc, m_overlay;
};
