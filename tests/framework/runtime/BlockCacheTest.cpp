#include "BlockCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace fw {
namespace {

bool aligned(const void* block)
{
    return reinterpret_cast<uintptr_t>(block) % 16 == 0;
}

TEST(BlockCache, EveryBlockIsAlignedAndHoldsItsSize)
{
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(32), std::size_t(47),
                             BlockCache::kLargest, BlockCache::kLargest + 1, std::size_t(4096)}) {
        void* block = BlockCache::allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(aligned(block)) << size;
        std::memset(block, 0xA5, size);
        BlockCache::release(block, size);
    }
}

// A block comes back for a size of its own 16-byte class only.
TEST(BlockCache, ABlockIsReusedOnlyWithinItsSize)
{
    if (!BlockCache::kKeeps)
        GTEST_SKIP() << "sanitizer builds keep no block";
    struct Case {
        std::size_t freed, asked;
        bool reused;
    } cases[] = {
        {40, 48, true},   // one class
        {40, 33, true},
        {48, 64, false},  // the next class
        {64, 48, false},
    };
    for (const Case& c : cases) {
        void* block = BlockCache::allocate(c.freed);
        BlockCache::release(block, c.freed);
        void* again = BlockCache::allocate(c.asked);
        EXPECT_EQ(again == block, c.reused) << c.freed << " then " << c.asked;
        BlockCache::release(again, c.asked);
    }
}

// Past the cap the frees go to the system: the cache stays bounded however many are freed.
TEST(BlockCache, KeepsAtMostItsCapOfOneSize)
{
    if (!BlockCache::kKeeps)
        GTEST_SKIP() << "sanitizer builds keep no block";
    constexpr std::size_t kSize = 208; // a class no other test here uses
    std::vector<void*> blocks(BlockCache::kKeptPerSize + 8);
    for (void*& block : blocks)
        block = BlockCache::allocate(kSize);
    for (void* block : blocks)
        BlockCache::release(block, kSize);
    std::vector<void*> again(blocks.size());
    std::size_t reused = 0;
    for (void*& block : again) {
        block = BlockCache::allocate(kSize);
        reused += std::find(blocks.begin(), blocks.end(), block) != blocks.end();
    }
    // The system may hand back a block it had just been given; the kept ones come first.
    EXPECT_GE(reused, std::size_t(BlockCache::kKeptPerSize));
    for (void* block : again)
        BlockCache::release(block, kSize);
}

// A thread keeps its own blocks, frees them when it ends, and a block made on one thread may
// be given back on another.
TEST(BlockCache, BlocksCrossThreadsAndEndWithThem)
{
    std::vector<void*> made;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i)
            made.push_back(BlockCache::allocate(96));
        BlockCache::release(BlockCache::allocate(96), 96);
    });
    maker.join();
    for (void* block : made)
        BlockCache::release(block, 96);
    std::thread other([&] {
        void* block = BlockCache::allocate(96);
        EXPECT_TRUE(aligned(block));
        BlockCache::release(block, 96);
    });
    other.join();
}

} // namespace
} // namespace fw
