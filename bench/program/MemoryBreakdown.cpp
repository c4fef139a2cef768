/*
 * Sums the Rss and Pss lines of /proc/PID/smaps by kind of mapping. Each mapping header sets the
 * current kind from its path, and the Rss and Pss lines that follow it add to that kind until the
 * next header. kindOf sorts a path by an ordered list of tests, and the first one that matches
 * wins.
 */
#include "MemoryBreakdown.h"

#include <cstdlib>
#include <fstream>

namespace
{

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A mapping's header: "start-end perms offset dev inode [path]"; its path or "".
std::string mappingPath(const std::string& line)
{
    // Skips the five fields before the path, with any run of spaces between them. "7f00-7f10 r-xp
    // 00000000 08:01 1234   /usr/lib/libc.so.6" gives "/usr/lib/libc.so.6"; an anonymous mapping
    // ends after the inode and gives "".
    int field = 0;
    std::size_t i = 0;
    while (i < line.size() && field < 5) {
        while (i < line.size() && line[i] != ' ')
            ++i;
        while (i < line.size() && line[i] == ' ')
            ++i;
        ++field;
    }
    return line.substr(i);
}

bool isMappingHeader(const std::string& line)
{
    // A header starts with "start-end" before any space or colon. Attribute lines such as "Rss:
    // 12 kB" have no dash, or a colon before it, and so are not headers.
    const std::size_t dash = line.find('-');
    return dash != std::string::npos && dash > 0 && line.find(' ') > dash && line.find(':') > dash;
}

} // namespace

std::string MemoryBreakdown::kindOf(const std::string& path, const std::string& ownFolder)
{
    // The anonymous tests come before the '[' test so that [heap] and [stack] count as heap;
    // handling the empty path first also keeps path[0] below in range.
    if (path.empty() || path == "[heap]" || path.rfind("[anon", 0) == 0 || path == "[stack]")
        return "heap, stacks and other anonymous memory";
    if (!ownFolder.empty() && contains(path, ownFolder.c_str()))
        return "our own code (program, plug-ins, frameworks)";
    if (contains(path, "libQt6") || contains(path, "/qt6/"))
        return "Qt (libraries and plug-ins)";
    if (contains(path, "libicu"))
        return "ICU (Qt's text tables)";
    if (contains(path, "/fonts/") || contains(path, "fontconfig") || contains(path, ".ttf") ||
        contains(path, ".otf"))
        return "fonts and font caches";
    if (path[0] == '[')
        return "kernel-provided ([vdso], [vvar])";
    if (contains(path, "/memfd:") || path.rfind("/dev/shm/", 0) == 0 || contains(path, "SYSV"))
        return "shared memory";
    return "other system libraries (C and C++ runtime, D-Bus, X, image codecs...)";
}

std::map<std::string, MemoryBreakdown::Kilobytes> MemoryBreakdown::of(pid_t pid,
                                                                      const std::string& ownFolder)
{
    std::map<std::string, Kilobytes> kinds;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    std::string kind;
    while (std::getline(smaps, line)) {
        if (isMappingHeader(line))
            kind = kindOf(mappingPath(line), ownFolder);
        else if (line.rfind("Rss:", 0) == 0)
            kinds[kind].resident += std::strtol(line.c_str() + 4, nullptr, 10);
        else if (line.rfind("Pss:", 0) == 0)
            kinds[kind].proportional += std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return kinds;
}
