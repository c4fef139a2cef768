#include <Carbon/CarbonLargeBlocks.h>
#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

#include "HugePageAdvice.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <sys/mman.h>

namespace
{

constexpr std::size_t kMB = 1024 * 1024;
constexpr std::size_t kHuge = 2 * kMB;

// 32 MB of fresh, unadvised memory; `base` is its first 2 MB boundary.
class Region
{
public:
    Region() : m_bytes(32 * kMB)
    {
        m_start = ::mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        const uintptr_t at = reinterpret_cast<uintptr_t>(m_start);
        base = reinterpret_cast<char*>((at + kHuge - 1) & ~uintptr_t(kHuge - 1));
    }
    ~Region() { ::munmap(m_start, m_bytes); }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    bool valid() const { return m_start != MAP_FAILED; }

    char* base = nullptr;

private:
    std::size_t m_bytes;
    void* m_start = nullptr;
};

struct AdviceCase {
    const char* name;
    std::size_t offset; // of the block from a 2 MB boundary
    long bytes;
    std::size_t advisedFrom; // what is to be advised, from the same boundary
    std::size_t advisedBytes;
};

TEST(CarbonLargeBlocks, OnlyWholeTwoMegabyteStretchesInsideALargeBlockAreAdvised)
{
    if (!kernelHasHugePages())
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    const AdviceCase cases[] = {
        {"aligned, 4 MB", 0, long(4 * kMB), 0, 4 * kMB},
        {"from 1 MB on, 9 MB: the stretches from 2 MB to 10 MB", kMB, long(9 * kMB), 2 * kMB, 8 * kMB},
        {"odd start and end", kMB + 100, long(9 * kMB), 2 * kMB, 8 * kMB},
        {"4 MB from 1 MB on: one stretch", kMB, long(4 * kMB), 2 * kMB, 2 * kMB},
        {"just below the threshold", 0, long(4 * kMB) - 1, 0, 0},
        {"small", 0, 4096, 0, 0},
        {"negative size", 0, -1, 0, 0},
    };
    for (const AdviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Region region;
        ASSERT_TRUE(region.valid());
        CarbonAdviseLargeBlock(region.base + c.offset, c.bytes);
        EXPECT_EQ(hugePageAdvisedBytes(region.base, 24 * kMB), c.advisedBytes)
            << "advised stretches: none outside the block, every whole one inside it";
        EXPECT_EQ(hugePageAdvisedBytes(region.base + c.advisedFrom, c.advisedBytes), c.advisedBytes);
    }
    CarbonAdviseLargeBlock(nullptr, long(8 * kMB)); // nothing to advise, and no harm
}

TEST(CarbonLargeBlocks, LargePointersHandlesAndOffscreenPixelsAreAdvised)
{
    if (!kernelHasHugePages())
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    const long large = long(16 * kMB);

    Ptr pointer = NewPtrClear(large);
    ASSERT_NE(pointer, nullptr);
    EXPECT_GE(hugePageAdvisedBytes(pointer, std::size_t(large)), 12 * kMB);
    DisposePtr(pointer);

    Handle grown = NewHandle(16);
    ASSERT_NE(grown, nullptr);
    SetHandleSize(grown, large);
    ASSERT_EQ(MemError(), noErr);
    EXPECT_GE(hugePageAdvisedBytes(*grown, std::size_t(large)), 12 * kMB) << "advised when it grew";
    DisposeHandle(grown);

    const Rect bounds = {0, 0, 2000, 2000}; // 16 MB of 32-bit pixels
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    PixMapHandle pixels = GetGWorldPixMap(world);
    EXPECT_GE(hugePageAdvisedBytes(GetPixBaseAddr(pixels), std::size_t(GetPixRowBytes(pixels)) * 2000),
              12 * kMB);
    DisposeGWorld(world);
}

} // namespace
