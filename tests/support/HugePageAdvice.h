#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The process's mappings as the kernel accounts for them (/proc/self/smaps): each one's range,
// its name ("[heap]", a file, or empty for anonymous memory) and whether it is advised to use
// huge pages ("hg" among its VmFlags).
struct Mapping {
    uintptr_t start = 0;
    uintptr_t end = 0;
    std::string name;
    bool hugePageAdvised = false;
};

inline std::vector<Mapping> processMappings()
{
    std::vector<Mapping> mappings;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line)) {
        if (line.rfind("VmFlags:", 0) == 0) {
            std::istringstream flags(line.substr(8));
            for (std::string flag; flags >> flag;) {
                if (flag == "hg" && !mappings.empty())
                    mappings.back().hugePageAdvised = true;
            }
            continue;
        }
        // A mapping's first line: "start-end perms offset device inode [name]", in hexadecimal.
        unsigned long long a = 0, b = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> a >> dash >> b && dash == '-') {
            Mapping mapping{uintptr_t(a), uintptr_t(b), {}, false};
            std::string field;
            for (int i = 0; i < 4 && range >> field; ++i) {
            }
            range >> std::ws;
            std::getline(range, mapping.name);
            mappings.push_back(mapping);
        }
    }
    return mappings;
}

// How many bytes of [begin, begin + bytes) lie in mappings advised to use huge pages.
inline std::size_t hugePageAdvisedBytes(const void* begin, std::size_t bytes)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t last = first + bytes;
    std::size_t advised = 0;
    for (const Mapping& m : processMappings()) {
        if (m.hugePageAdvised && m.end > first && m.start < last)
            advised += std::min(m.end, last) - std::max(m.start, first);
    }
    return advised;
}

// How many bytes of malloc's heap are advised to use huge pages.
inline std::size_t heapHugePageAdvisedBytes()
{
    std::size_t advised = 0;
    for (const Mapping& m : processMappings()) {
        if (m.hugePageAdvised && m.name == "[heap]")
            advised += m.end - m.start;
    }
    return advised;
}

// Whether this kernel has transparent huge pages at all (advice is refused without them).
inline bool kernelHasHugePages()
{
    struct stat info{};
    return ::stat("/sys/kernel/mm/transparent_hugepage/enabled", &info) == 0;
}
