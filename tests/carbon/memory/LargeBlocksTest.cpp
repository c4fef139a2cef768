#include <Carbon/CarbonLargeBlocks.h>
#include <Carbon/CarbonMemoryChecks.h>
#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

#include "HugePageAdvice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

constexpr std::size_t kMB = 1024 * 1024;

// Large blocks are mappings on huge pages only where the kernel has them and no checker watches
// (a sanitizer or valgrind sees every block come from malloc).
bool largeBlocksAreAdvised()
{
    return kernelHasHugePages() && !CarbonMemoryIsChecked();
}

bool allZero(const void* block, std::size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(block);
    return std::all_of(p, p + bytes, [](unsigned char c) { return c == 0; });
}

unsigned char pattern(std::size_t i)
{
    return static_cast<unsigned char>(i * 31 + 7);
}

TEST(CarbonLargeBlocks, FromTheThresholdOnABlockIsAMappingOfItsOwnOnHugePages)
{
    const struct {
        const char* name;
        long bytes;
        bool clear;
        bool large;
    } cases[] = {
        {"small", 4096, false, false},
        {"small, cleared", 4096, true, false},
        {"zero bytes", 0, false, false},
        {"just below the threshold, cleared", long(4 * kMB) - 1, true, false},
        {"at the threshold", long(4 * kMB), false, true},
        {"an odd length", long(9 * kMB) + 100, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t bytes = std::size_t(c.bytes);
        void* block = CarbonNewLargeBlock(c.bytes, c.clear);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        const bool advised = c.large && largeBlocksAreAdvised();
        EXPECT_EQ(hugePageAdvisedBytes(block, std::max<std::size_t>(bytes, 1)), advised ? bytes : 0);
        if (advised) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (2 * kMB), 0u) << "every 2 MB whole";
        }
        if (c.clear || (c.large && !CarbonMemoryIsChecked())) {
            EXPECT_TRUE(allZero(block, bytes));
        }
        std::memset(block, 0x5A, bytes);
        CarbonDisposeLargeBlock(block, c.bytes);
    }
    EXPECT_EQ(CarbonNewLargeBlock(-1, false), nullptr);
    CarbonDisposeLargeBlock(nullptr, long(8 * kMB)); // nothing to give back, and no harm
}

// A block keeps its bytes through every resize, across the threshold both ways.
TEST(CarbonLargeBlocks, ResizingKeepsTheBytesWhicheverKindTheBlockBecomes)
{
    const long sizes[] = {1000, long(6 * kMB), long(20 * kMB), long(5 * kMB), 3000, 0, long(8 * kMB)};
    void* block = nullptr;
    long held = 0;
    for (const long size : sizes) {
        SCOPED_TRACE(size);
        void* resized = CarbonResizeLargeBlock(block, held, size);
        ASSERT_NE(resized, nullptr);
        auto* bytes = static_cast<unsigned char*>(resized);
        const std::size_t kept = std::size_t(std::min(held, size));
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < kept; ++i)
            wrong += bytes[i] != pattern(i);
        EXPECT_EQ(wrong, 0u);
        for (std::size_t i = kept; i < std::size_t(size); ++i)
            bytes[i] = pattern(i);
        const bool advised = size >= kCarbonLargeBlockBytes && largeBlocksAreAdvised();
        EXPECT_EQ(hugePageAdvisedBytes(resized, std::max<std::size_t>(std::size_t(size), 1)),
                  advised ? std::size_t(size) : 0);
        block = resized;
        held = size;
    }
    EXPECT_EQ(CarbonResizeLargeBlock(block, held, -1), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(block)[held - 1], pattern(std::size_t(held - 1)))
        << "a refused resize leaves the block as it was";
    CarbonDisposeLargeBlock(block, held);
}

TEST(CarbonLargeBlocks, LargePointersHandlesAndOffscreenPixelsAreLargeBlocks)
{
    const long large = long(16 * kMB);
    const std::size_t expected = largeBlocksAreAdvised() ? std::size_t(large) : 0;

    Ptr pointer = NewPtrClear(large);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(hugePageAdvisedBytes(pointer, std::size_t(large)), expected);
    EXPECT_TRUE(allZero(pointer, std::size_t(large)));
    DisposePtr(pointer);
    EXPECT_EQ(MemError(), noErr);

    Handle grown = NewHandle(16);
    ASSERT_NE(grown, nullptr);
    std::memcpy(*grown, "sixteen bytes...", 16);
    SetHandleSize(grown, large);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_EQ(hugePageAdvisedBytes(*grown, std::size_t(large)), expected) << "a large block when it grew";
    EXPECT_EQ(std::memcmp(*grown, "sixteen bytes...", 16), 0);
    SetHandleSize(grown, 32);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_EQ(std::memcmp(*grown, "sixteen bytes...", 16), 0) << "and a small one again";
    EmptyHandle(grown);
    DisposeHandle(grown);

    const Rect bounds = {0, 0, 2000, 2000}; // 16,000,000 bytes of 32-bit pixels
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    PixMapHandle pixels = GetGWorldPixMap(world);
    const std::size_t pixelBytes = std::size_t(GetPixRowBytes(pixels)) * 2000;
    EXPECT_EQ(hugePageAdvisedBytes(GetPixBaseAddr(pixels), pixelBytes),
              largeBlocksAreAdvised() ? pixelBytes : 0);
    DisposeGWorld(world);
}

// Once a large block went back, malloc serves the next one from its heap (glibc raises its mmap
// threshold to the size freed). Advice there would split the heap and leave a huge-page stretch
// that small blocks then reuse: an idle program would stay larger after one large picture. No
// large block of the manager or of QuickDraw ever puts advice on the heap.
TEST(CarbonLargeBlocks, NoHugePageAdviceEverReachesMallocsHeap)
{
    const long large = long(16 * kMB);
    std::vector<Ptr> small;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Ptr pointer = NewPtr(large);
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(heapHugePageAdvisedBytes(), 0u);
        DisposePtr(pointer);
        Handle handle = NewHandle(large);
        ASSERT_NE(handle, nullptr);
        SetHandleSize(handle, large + long(4 * kMB));
        EXPECT_EQ(heapHugePageAdvisedBytes(), 0u);
        DisposeHandle(handle);
        const Rect bounds = {0, 0, 2000, 2000};
        GWorldPtr world = nullptr;
        ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
        EXPECT_EQ(heapHugePageAdvisedBytes(), 0u);
        DisposeGWorld(world);
        for (int i = 0; i < 100; ++i)
            small.push_back(NewPtr(4096));
    }
    for (Ptr p : small)
        DisposePtr(p);
}

} // namespace
