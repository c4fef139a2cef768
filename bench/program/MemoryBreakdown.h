#pragma once

#include <map>
#include <string>

#include <sys/types.h>

// A process's resident and proportional memory by what it is made of, from /proc/PID/smaps:
// each mapping counts for the file it maps (code, read-only data, and the pages of its data that
// the process wrote to), anonymous mappings for the heap and the threads' stacks.
class MemoryBreakdown
{
public:
    struct Kilobytes {
        long resident = 0;     // Rss
        long proportional = 0; // Pss
    };
    // `ownFolder`: where the program's own code lies (its build or install tree); mappings of
    // files under it are "own".
    static std::map<std::string, Kilobytes> of(pid_t pid, const std::string& ownFolder);

    // The kind of a mapping by the path that smaps shows for it ("" for anonymous ones).
    static std::string kindOf(const std::string& path, const std::string& ownFolder);
};
