#pragma once

#include <cstddef>

namespace fw {

// Small 16-byte-aligned blocks kept for reuse on the thread that freed them. Each tick makes
// and frees the same few object blocks and strings; glibc keeps only a handful of blocks of one
// size per thread, so a tick's frees spilled into its slower lists. Blocks up to kLargest bytes
// are kept, at most kKeptPerSize of each 16-byte size, and freed when the thread ends.
// While a memory or thread checker watches (a sanitizer build, a run under valgrind's memcheck)
// nothing is kept, so that a block used after its free is still caught. Any thread; a block may
// be given back on another thread than the one it came from.
class BlockCache {
public:
    static constexpr std::size_t kLargest = 256;
    static constexpr unsigned kKeptPerSize = 64;

    // False while a checker watches: every block then comes from malloc and goes back to free.
    static bool keeps();

    // A block of at least `size` bytes (not zeroed), or null when the memory cannot be had.
    static void* allocate(std::size_t size);
    // Gives back a block from allocate() with the same `size`.
    static void release(void* block, std::size_t size);
};

} // namespace fw
