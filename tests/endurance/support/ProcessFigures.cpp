/*
 * Samples process counters that tests compare over time. Resident size and thread count come from
 * /proc/self/status, live heap bytes from the allocator or the address sanitizer, the descriptor
 * count from /proc/self/fd, and the count of live framework objects from the object store. Each
 * now() call reads everything afresh.
 */
#include "ProcessFigures.h"

#include "ObjectStore_p.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRENVIK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRENVIK_ASAN 1
#endif

#ifdef BRENVIK_ASAN
// The sanitizer's own count: its allocator does not answer mallinfo (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Finds the line that starts with "Name:" and parses the number after it; strtol skips the
// padding, so "VmRSS:   10240 kB" gives 10240. An absent field or an unreadable file gives 0.
long statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(name) + ":";
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 is a prefix test. The colon stops a field from matching a longer
        // name that begins the same way.
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return 0;
}

std::size_t liveHeapBytes()
{
#ifdef BRENVIK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // mallinfo2's size_t fields do not wrap the way mallinfo's int fields do on large heaps.
    return mallinfo2().uordblks;
#endif
}

int openFileCount()
{
    std::error_code error;
    int count = 0;
    // The iterator's own descriptor on /proc/self/fd is open while it lists, so it is counted too.
    // On an error the loop stops and the count so far is returned.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

} // namespace

ProcessFigures ProcessFigures::now()
{
    ProcessFigures figures;
    figures.residentKilobytes = statusField("VmRSS");
    figures.heapBytes = liveHeapBytes();
    figures.openFiles = openFileCount();
    figures.threads = int(statusField("Threads"));
    figures.frameworkObjects = fw::ObjectStore::liveCount();
    return figures;
}
