// CopyBits: copying, scaling, clipping, depths, masks and refusals.
#include "QuickDrawTestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace qdtest;

namespace
{

// An L: the full width on rows 0-1, the left half on rows 2-3, as QuickDraw stores it.
RgnHandle lShapedRegion()
{
    const short words[] = {36, 0, 0, 4,      4, 0, 0, 4,      0x7FFF,
                           2,  2, 4, 0x7FFF, 4, 0, 2, 0x7FFF, 0x7FFF};
    Handle h = NewHandle(sizeof(words));
    // The handle holds exactly the array's bytes; raising rgnSize past that size later makes
    // CopyBits refuse the mask.
    std::memcpy(*h, words, sizeof(words));
    return reinterpret_cast<RgnHandle>(h);
}

TEST(CopyBits, CopiesBetweenWorldsInTheirOwnCoordinates)
{
    World src(6, 4, 32, 10, 20);
    src.fill(noise);
    World dst(8, 8);
    // Rects run top, left, bottom, right: from takes columns 11-13 of rows 21-22 and to covers
    // columns 4-6 of rows 5-6, so destination (4, 5) reads source (11, 21), hence the offsets 7
    // and 16.
    const Rect from{21, 11, 23, 14};
    const Rect to{5, 4, 7, 7};
    CopyBits(src.bits(), dst.bits(), &from, &to, srcCopy, nullptr);
    ASSERT_EQ(QDError(), noErr);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 4 && x < 7 && y >= 5 && y < 7;
            EXPECT_EQ(dst.pixel(x, y), inside ? src.pixel(x + 7, y + 16) : 0u) << x << "," << y;
        }
    }
}

// Each parameter is a destination width and height onto which the 4 by 2 source is stretched or
// shrunk.
class CopyBitsScaling : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(CopyBitsScaling, TakesTheNearestPixelRoundingDown)
{
    const auto [width, height] = GetParam();
    World src(4, 2);
    src.fill(noise);
    World dst(width, height);
    const Rect from = src.bounds();
    const Rect to = dst.bounds();
    CopyBits(src.bits(), dst.bits(), &from, &to, ditherCopy, nullptr);
    ASSERT_EQ(QDError(), noErr);
    // At width 3, column 2 reads source column 2 * 4 / 3 = 2, and at width 13, column 12 reads 48
    // / 13 = 3; ditherCopy is expected to give exactly this nearest pick.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(dst.pixel(x, y), src.pixel(x * 4 / width, y * 2 / height)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CopyBitsScaling,
                         testing::Values(std::pair{8, 4}, std::pair{2, 1}, std::pair{3, 3},
                                         std::pair{13, 1}, std::pair{1, 7}));

TEST(CopyBits, ClipsToBothBounds)
{
    World src(4, 4);
    src.fill(noise);
    World dst(4, 4);
    // Source rows and columns from -2 on, onto the destination from (1, 1): only pixels that
    // exist on both sides are written.
    const Rect from{-2, -2, 2, 2};
    // Source column 0 sits two in from the left of from, so it lands on destination column 3;
    // destination column 4 is off the world, which leaves only (3, 3), filled from source (0, 0).
    const Rect to{1, 1, 5, 5};
    CopyBits(src.bits(), dst.bits(), &from, &to, srcCopy, nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool written = x >= 3 && y >= 3;
            EXPECT_EQ(dst.pixel(x, y), written ? src.pixel(x - 3, y - 3) : 0u) << x << "," << y;
        }
    }
}

TEST(CopyBits, ConvertsBetweenDepths)
{
    World src(3, 1);
    src.fill([](int x, int) {
        return std::array<uint32_t, 3>{0x80FF0000, 0xFF0F0F0F, 0xFF08F0C7}[x];
    });
    World middle(3, 1, 16);
    World back(3, 1);
    const Rect r = src.bounds();
    CopyBits(src.bits(), middle.bits(), &r, &r, srcCopy, nullptr);
    // Red 0xFF keeps its top five bits, 31 << 10 = 0x7C00, and the alpha 0x80 is dropped; for the
    // next pixel, 0x0F keeps 1 in each channel, giving 0x0421.
    EXPECT_EQ(middle.pixel(0, 0), 0x7C00u);
    EXPECT_EQ(middle.pixel(1, 0), 0x0421u);
    CopyBits(middle.bits(), back.bits(), &r, &r, srcCopy, nullptr);
    // Five bits a channel survive, widened again; 16-bit pixels are opaque.
    EXPECT_EQ(back.pixel(0, 0), 0xFFFF0000u);
    // Widening repeats the top bits: 1 becomes 1 << 3 | 1 >> 2 = 0x08, and 30 and 24, cut from
    // 0xF0 and 0xC7, become 0xF7 and 0xC6.
    EXPECT_EQ(back.pixel(1, 0), 0xFF080808u);
    EXPECT_EQ(back.pixel(2, 0), 0xFF08F7C6u);
}

TEST(CopyBits, MaskRegionLimitsTheCopy)
{
    World src(4, 4);
    src.fill(noise);
    World dst(4, 4);
    RgnHandle mask = lShapedRegion();
    const Rect r = src.bounds();
    CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, mask);
    ASSERT_EQ(QDError(), noErr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = y < 2 || x < 2;
            EXPECT_EQ(dst.pixel(x, y), inside ? src.pixel(x, y) : 0u) << x << "," << y;
        }
    }
    (**mask).rgnSize = 200; // larger than its handle
    CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, mask);
    EXPECT_EQ(QDError(), rgnTooBigErr);
    DisposeHandle(reinterpret_cast<Handle>(mask));
}

TEST(CopyBits, OverlappingCopyWithinOneWorldReadsTheOriginal)
{
    World world(6, 2);
    world.fill(noise);
    const std::vector<uint32_t> before = world.pixels();
    const Rect from{0, 0, 2, 5};
    const Rect to{0, 1, 2, 6};
    // From covers columns 0-4 and to covers columns 1-5, a shift right by one over the same
    // pixels; a copy that read pixels it had already written would repeat column 0 along the row,
    // so the test compares against the saved copy.
    CopyBits(world.bits(), world.bits(), &from, &to, srcCopy, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 1; x < 6; ++x)
            EXPECT_EQ(world.pixel(x, y), before[size_t(y * 6 + x - 1)]);
}

TEST(CopyBits, ForeignPixMapsAndWideWorlds)
{
    std::vector<uint8_t> buffer(2 * 16, 0);
    // With four bytes a pixel, byte 16 starts row 1, and bytes 4 and 5 are the alpha and red of
    // its column 1.
    buffer[16 + 4] = 0xFF; // pixel (1, 1) opaque red
    buffer[16 + 5] = 0xFF;
    PixMap foreign{};
    foreign.baseAddr = reinterpret_cast<Ptr>(buffer.data());
    foreign.rowBytes = short(kPixMapRowBytesFlag | 16);
    foreign.bounds = {0, 0, 2, 4};
    foreign.pixelSize = 32;
    // 5000 columns make rows of 20000 bytes, more than the rowBytes field holds, so column 4990 is
    // reached only if the full row size is used.
    World wide(5000, 2);
    const Rect from{1, 1, 2, 2};
    const Rect to{1, 4990, 2, 4991};
    CopyBits(reinterpret_cast<const BitMap*>(&foreign), wide.bits(), &from, &to, srcCopy, nullptr);
    ASSERT_EQ(QDError(), noErr);
    EXPECT_EQ(wide.pixel(4990, 1), 0xFFFF0000u);
    EXPECT_EQ(wide.pixel(4990, 0), 0u);

    // The zeroed pixelFormat was accepted above; naming BGRA instead is refused.
    foreign.pixelFormat = fourCC("BGRA");
    CopyBits(reinterpret_cast<const BitMap*>(&foreign), wide.bits(), &from, &to, srcCopy, nullptr);
    EXPECT_EQ(QDError(), cDepthErr);
}

TEST(CopyBits, RefusesWhatItCannotDo)
{
    World src(2, 2);
    src.fill(solid);
    World dst(2, 2);
    const Rect r = src.bounds();
    // CopyBits refuses srcOr with paramErr before it writes any pixel.
    CopyBits(src.bits(), dst.bits(), &r, &r, srcOr, nullptr);
    EXPECT_EQ(QDError(), paramErr);
    EXPECT_EQ(dst.pixel(0, 0), 0u);
    char bits[4] = {};
    // A plain BitMap, whose rowBytes lacks the PixMap flag, is one bit deep, and CopyBits refuses
    // that depth.
    BitMap oneBit{bits, 2, {0, 0, 2, 2}};
    CopyBits(&oneBit, dst.bits(), &r, &r, srcCopy, nullptr);
    EXPECT_EQ(QDError(), cDepthErr);
    CopyBits(src.bits(), dst.bits(), nullptr, &r, srcCopy, nullptr);
    EXPECT_EQ(QDError(), paramErr);
    CopyBits(nullptr, dst.bits(), &r, &r, srcCopy, nullptr);
    EXPECT_EQ(QDError(), paramErr);
    EXPECT_EQ(dst.pixel(0, 0), 0u);
}

} // namespace
