// Huge-page advice for large blocks: the C entry point of CarbonLargeBlocks.h.
#include "Carbon/CarbonLargeBlocks.h"

#include <cstdint>

#include <sys/mman.h>

namespace
{

constexpr uintptr_t kHugePageBytes = uintptr_t(2) << 20;

} // namespace

extern "C" void CarbonAdviseLargeBlock(void* block, Size byteCount)
{
    if (!block || byteCount < kCarbonLargeBlockBytes)
        return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    // Only the stretches wholly inside the block: a huge page never covers a neighbour's bytes.
    const uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (start + uintptr_t(byteCount)) & ~(kHugePageBytes - 1);
    if (end > first) // a kernel without transparent huge pages refuses: the block is as good
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
