#include "LargeBlock.h"
#include "PixelImage.h"

#include "HugePageAdvice.h"

#include <gtest/gtest.h>

namespace
{

constexpr std::size_t kMB = 1024 * 1024;

// A photograph's pixels and a file's bytes are the blocks worth huge pages; each whole 2 MB
// stretch of them is advised, so at least 12 of 16 MB.
TEST(CodecLargeBlocks, PixelsAndLargeByteBlocksAreAdvisedForHugePages)
{
    if (!kernelHasHugePages())
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    qtime::PixelImage image;
    ASSERT_TRUE(image.allocate(2000, 2000)); // 16 MB
    EXPECT_GE(hugePageAdvisedBytes(image.data(), 16 * kMB), 12 * kMB);

    qtime::ByteBlock bytes(16 * kMB);
    EXPECT_GE(hugePageAdvisedBytes(bytes.data(), bytes.size()), 12 * kMB);
}

} // namespace
