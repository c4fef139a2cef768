#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

// How many bytes of [begin, begin + bytes) lie in mappings advised to use huge pages: the
// kernel's own account (/proc/self/smaps, "hg" among a mapping's VmFlags).
inline std::size_t hugePageAdvisedBytes(const void* begin, std::size_t bytes)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t last = first + bytes;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    uintptr_t start = 0, end = 0;
    std::size_t advised = 0;
    while (std::getline(smaps, line)) {
        if (line.rfind("VmFlags:", 0) == 0) {
            std::istringstream flags(line.substr(8));
            for (std::string flag; flags >> flag;) {
                if (flag == "hg" && end > first && start < last)
                    advised += std::min(end, last) - std::max(start, first);
            }
            continue;
        }
        // A mapping's first line: "start-end perms ...", in hexadecimal.
        unsigned long long a = 0, b = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> a >> dash >> b && dash == '-') {
            start = uintptr_t(a);
            end = uintptr_t(b);
        }
    }
    return advised;
}

// Whether this kernel has transparent huge pages at all (advice is refused without them).
inline bool kernelHasHugePages()
{
    struct stat info{};
    return ::stat("/sys/kernel/mm/transparent_hugepage/enabled", &info) == 0;
}
