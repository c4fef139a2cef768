#pragma once

#include <cstddef>

// What this process holds now, for tests and benchmarks that look for growth.
struct ProcessFigures {
    long residentKilobytes = 0; // VmRSS
    std::size_t heapBytes = 0;  // live heap blocks (the sanitizer's count in sanitizer builds)
    int openFiles = 0;          // entries of /proc/self/fd
    int threads = 0;
    std::size_t frameworkObjects = 0; // live framework objects

    static ProcessFigures now();
};
