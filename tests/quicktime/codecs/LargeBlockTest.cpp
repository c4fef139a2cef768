#include "LargeBlock.h"
#include "PixelImage.h"

#include "HugePageAdvice.h"

#include <Carbon/CarbonMemoryChecks.h>

#include <gtest/gtest.h>

namespace
{

constexpr std::size_t kMB = 1024 * 1024;

// A photograph's pixels and a file's bytes are the blocks worth huge pages: each is a mapping of
// its own, advised whole (nothing is advised while a checker watches, nor without huge pages).
TEST(CodecLargeBlocks, PixelsAndLargeByteBlocksAreAdvisedForHugePages)
{
    const bool advised = kernelHasHugePages() && !CarbonMemoryIsChecked();
    const std::size_t expected = advised ? 16 * kMB : 0;
    qtime::PixelImage image;
    ASSERT_TRUE(image.allocate(2000, 2000)); // 16,000,000 bytes
    EXPECT_EQ(hugePageAdvisedBytes(image.data(), 16000000), advised ? 16000000u : 0u);
    image.reset();

    qtime::ByteBlock bytes(16 * kMB);
    EXPECT_EQ(hugePageAdvisedBytes(bytes.data(), bytes.size()), expected);
    bytes.resize(24 * kMB); // moves to a larger block, the old one given back
    EXPECT_EQ(hugePageAdvisedBytes(bytes.data(), 16 * kMB), expected);
    EXPECT_EQ(heapHugePageAdvisedBytes(), 0u);
}

} // namespace
