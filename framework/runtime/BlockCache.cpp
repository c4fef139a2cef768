#include "BlockCache.h"

#include <Carbon/CarbonMemoryChecks.h>

#include <cstdint>
#include <cstdlib>

namespace fw {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kSizes = BlockCache::kLargest / kGranule;

// The link sits past a block's first 8 bytes, so a freed object block keeps its cleared live
// mark (ObjectStore) while it waits.
struct FreeBlock {
    uint64_t untouched;
    FreeBlock* next;
};

// Plain data, so that the thread's copy needs no constructor call or guard on each use.
struct ThreadLists {
    FreeBlock* heads[kSizes];
    unsigned counts[kSizes];
    bool draining; // the thread is ending: frees go straight to the system
    bool drainerSet;
};

// The library is linked by the program, not opened later: the static TLS model holds.
__attribute__((tls_model("initial-exec"))) thread_local ThreadLists t_lists;

std::size_t rounded(std::size_t size)
{
    return (size + kGranule - 1) & ~(kGranule - 1);
}

// Frees what the thread kept when it ends.
struct Drainer {
    ~Drainer()
    {
        t_lists.draining = true;
        for (std::size_t i = 0; i < kSizes; ++i) {
            while (FreeBlock* block = t_lists.heads[i]) {
                t_lists.heads[i] = block->next;
                std::free(block);
            }
            t_lists.counts[i] = 0;
        }
    }
};

void setDrainer()
{
    static thread_local Drainer drainer;
    (void)drainer;
    t_lists.drainerSet = true;
}

} // namespace

// Set when the library loads. Until then it reads false (zero-initialised), which keeps nothing:
// a block freed by another library's static initialiser goes to the system.
const bool s_keeps = !CarbonMemoryIsChecked();

bool BlockCache::keeps()
{
    return s_keeps;
}

void* BlockCache::allocate(std::size_t size)
{
    const std::size_t bytes = rounded(size == 0 ? 1 : size);
    if (keeps() && bytes <= kLargest) {
        const std::size_t i = bytes / kGranule - 1;
        if (FreeBlock* block = t_lists.heads[i]) {
            t_lists.heads[i] = block->next;
            --t_lists.counts[i];
            return block;
        }
    }
    return std::aligned_alloc(kGranule, bytes);
}

void BlockCache::release(void* block, std::size_t size)
{
    if (!block)
        return;
    const std::size_t bytes = rounded(size == 0 ? 1 : size);
    if (keeps() && bytes <= kLargest && !t_lists.draining) {
        const std::size_t i = bytes / kGranule - 1;
        if (t_lists.counts[i] < kKeptPerSize) {
            if (!t_lists.drainerSet)
                setDrainer();
            auto* freed = static_cast<FreeBlock*>(block);
            freed->next = t_lists.heads[i];
            t_lists.heads[i] = freed;
            ++t_lists.counts[i];
            return;
        }
    }
    std::free(block);
}

} // namespace fw
