// Large blocks as mappings of their own: the C entry points of CarbonLargeBlocks.h.
#include "Carbon/CarbonLargeBlocks.h"

#include "Carbon/CarbonMemoryChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

constexpr uintptr_t kHugePageBytes = uintptr_t(2) << 20;

bool isMapping(Size byteCount)
{
    return byteCount >= kCarbonLargeBlockBytes && !CarbonMemoryIsChecked();
}

uintptr_t roundUp(uintptr_t value, uintptr_t unit)
{
    return (value + unit - 1) & ~(unit - 1);
}

// The length of a block's mapping: whole pages.
std::size_t mappedLength(Size byteCount)
{
    static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    return roundUp(uintptr_t(byteCount), page);
}

void advise(void* start, std::size_t length)
{
    // A kernel without transparent huge pages refuses: the block is as good.
    madvise(start, length, MADV_HUGEPAGE);
}

// A mapping of `length` bytes that starts on a 2 MB boundary, so that every whole 2 MB of it can
// be one huge page: 2 MB more are mapped, and what lies before the boundary and after the end is
// given back at once.
void* newMapping(std::size_t length)
{
    const std::size_t padded = length + kHugePageBytes;
    void* raw = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = roundUp(start, kHugePageBytes);
    if (aligned > start)
        munmap(raw, aligned - start);
    const uintptr_t end = aligned + length;
    if (start + padded > end)
        munmap(reinterpret_cast<void*>(end), start + padded - end);
    advise(reinterpret_cast<void*>(aligned), length);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

extern "C" void* CarbonNewLargeBlock(Size byteCount, Boolean clear)
{
    if (byteCount < 0)
        return nullptr;
    if (isMapping(byteCount))
        return newMapping(mappedLength(byteCount));
    // malloc(0) may give NULL; a zero-length block still needs an address of its own.
    const std::size_t bytes = byteCount > 0 ? std::size_t(byteCount) : 1;
    return clear ? std::calloc(1, bytes) : std::malloc(bytes);
}

extern "C" void* CarbonResizeLargeBlock(void* block, Size oldCount, Size newCount)
{
    if (newCount < 0)
        return nullptr;
    if (!block)
        return CarbonNewLargeBlock(newCount, false);
    const bool wasMapping = isMapping(oldCount);
    const bool mapping = isMapping(newCount);
    if (!wasMapping && !mapping)
        return std::realloc(block, newCount > 0 ? std::size_t(newCount) : 1);
    if (wasMapping && mapping) {
        void* moved = mremap(block, mappedLength(oldCount), mappedLength(newCount), MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            return nullptr;
        advise(moved, mappedLength(newCount));
        return moved;
    }
    // Across the threshold: a block of the other kind, the bytes copied.
    void* resized = CarbonNewLargeBlock(newCount, false);
    if (!resized)
        return nullptr;
    std::memcpy(resized, block, std::size_t(std::min(oldCount, newCount)));
    CarbonDisposeLargeBlock(block, oldCount);
    return resized;
}

extern "C" void CarbonDisposeLargeBlock(void* block, Size byteCount)
{
    if (!block)
        return;
    if (isMapping(byteCount))
        munmap(block, mappedLength(byteCount));
    else
        std::free(block);
}
