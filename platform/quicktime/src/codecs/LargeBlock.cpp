/*
 * Advises the kernel to back large blocks with huge pages.
 */
#include "LargeBlock.h"

#include <sys/mman.h>

namespace qtime
{

void adviseLargeBlock(void* block, std::size_t bytes)
{
    constexpr std::size_t kLarge = std::size_t(4) << 20;
    constexpr uintptr_t kPage = 4096;
    // Blocks under 4 MB are left alone. Only whole pages are advised: a block of 8 MB at 0x1010 is
    // advised from 0x2000 to 0x801000.
    if (!block || bytes < kLarge)
        return;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace qtime
