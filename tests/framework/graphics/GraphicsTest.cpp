// Pictures and their drawing surfaces.
#include "Graphics.h"
#include "Exceptions.h"
#include "Picture.h"
#include "PictureRecording.h"

#include <Carbon/QuickDraw.h>

#include <gtest/gtest.h>

#include <QImage>

// QuickDraw has a Picture of its own.
using FwPicture = fw::Picture;
using fw::Graphics;
using fw::NewPicture;
using fw::Ref;

namespace
{

// Mixes x and y into a varied colour per pixel, so a pixel in the wrong place shows. The top byte
// is forced to 0xFF, so every pixel is opaque and drawing copies it unchanged.
uint32_t noise(int x, int y)
{
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return 0xFF000000u | (h & 0x00FFFFFFu);
}

// Builds a 32-bit ARGB image whose pixel (x, y) is f(x, y), the reference that drawn results are
// compared with.
QImage pattern(int width, int height, uint32_t (*f)(int, int))
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, f(x, y));
    return image;
}

struct SizeCase {
    int32_t width;
    int32_t height;
    int32_t depth;
};

class NewPictureRefusal : public testing::TestWithParam<SizeCase>
{
};

// Each size below gives a nil picture: zero width, negative height, depths 16 and 8, and a width
// of 40000.
TEST_P(NewPictureRefusal, GivesNil)
{
    EXPECT_FALSE(NewPicture(GetParam().width, GetParam().height, GetParam().depth));
}

INSTANTIATE_TEST_SUITE_P(Cases, NewPictureRefusal,
                         testing::Values(SizeCase{0, 14, 32}, SizeCase{14, -1, 32},
                                         SizeCase{14, 14, 16}, SizeCase{14, 14, 8},
                                         SizeCase{40000, 1, 32}));

TEST(NewPicture, IsATransparent32BitPicture)
{
    // A new picture starts with every pixel 0, fully transparent.
    Ref<FwPicture> picture = NewPicture(14, 14, 32);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 14);
    EXPECT_EQ(picture->Height(), 14);
    EXPECT_EQ(picture->Depth(), 32);
    const QImage image = picture->toImage();
    ASSERT_EQ(image.size(), QSize(14, 14));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            ASSERT_EQ(image.pixel(x, y), 0u);
    Ref<Graphics> graphics = picture->Graphics();
    ASSERT_TRUE(graphics);
    EXPECT_EQ(graphics->Width(), 14);
    EXPECT_EQ(graphics->port(), picture->gworld());
}

class ClippedDrawing : public testing::TestWithParam<std::pair<int, int>>
{
};

// The status icon: a 14 x 14, 32-bit picture with a larger picture drawn into it at its own
// size keeps what falls inside and nothing else.
TEST_P(ClippedDrawing, KeepsWhatFallsInsideTheSurface)
{
    const auto [left, top] = GetParam();
    Ref<FwPicture> large = FwPicture::fromImage(pattern(40, 30, noise));
    Ref<FwPicture> icon = NewPicture(14, 14, 32);
    icon->Graphics()->DrawPicture(large, left, top);
    const QImage result = icon->toImage();
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            // 64-bit arithmetic keeps x - INT32_MIN from overflowing. With left = -5, icon column
            // 0 shows source column 5; with left = 10, columns 0 to 9 stay 0.
            const int64_t sx = int64_t(x) - left;
            const int64_t sy = int64_t(y) - top;
            const bool covered = sx >= 0 && sx < 40 && sy >= 0 && sy < 30;
            EXPECT_EQ(result.pixel(x, y), covered ? noise(int(sx), int(sy)) : 0u) << x << "," << y;
        }
    }
    // Drawing leaves the source picture unchanged.
    EXPECT_EQ(large->toImage(), pattern(40, 30, noise));
}

INSTANTIATE_TEST_SUITE_P(Offsets, ClippedDrawing,
                         testing::Values(std::pair{0, 0}, std::pair{-5, -3}, std::pair{10, 9},
                                         std::pair{20, 20}, std::pair{-40, -40},
                                         std::pair{INT32_MIN, INT32_MAX}));

TEST(GraphicsDrawPicture, BlendsByTheSourceAlpha)
{
    QImage below(3, 1, QImage::Format_ARGB32);
    below.fill(0xFFFF0000);
    Ref<FwPicture> surface = FwPicture::fromImage(below);
    QImage above(3, 1, QImage::Format_ARGB32);
    // The blend is source-over. The first pixel has alpha 0x80 = 128, so red becomes 255 × (255 -
    // 128) / 255 = 127 (0x7F) and blue 255 × 128 / 255 = 128 (0x80), giving 0xFF7F0080. Alpha 0
    // leaves the red, and alpha 0xFF replaces it.
    above.setPixel(0, 0, 0x800000FF);
    above.setPixel(1, 0, 0x00FFFFFF);
    above.setPixel(2, 0, 0xFF00FF00);
    Ref<FwPicture> overlay = FwPicture::fromImage(above);
    surface->Graphics()->DrawPicture(overlay, 0, 0);
    const QImage result = surface->toImage();
    EXPECT_EQ(result.pixel(0, 0), 0xFF7F0080u);
    EXPECT_EQ(result.pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(result.pixel(2, 0), 0xFF00FF00u);

    // Onto transparency the picture arrives as it is.
    Ref<FwPicture> clear = NewPicture(3, 1, 32);
    // Over a fully transparent surface the pixel is kept as it is, alpha 0x80 included.
    clear->Graphics()->DrawPicture(overlay, 0, 0);
    EXPECT_EQ(clear->toImage().pixel(0, 0), 0x800000FFu);
}

TEST(GraphicsDrawPicture, APictureDrawnIntoItself)
{
    Ref<FwPicture> picture = FwPicture::fromImage(pattern(4, 4, noise));
    // Each result pixel equals the source pixel from before the draw, so the overlapping reads see
    // the old contents, not pixels already overwritten. Row 0 and column 0 lie outside the draw
    // and keep their values.
    picture->Graphics()->DrawPicture(picture, 1, 1);
    const QImage result = picture->toImage();
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(result.pixel(x, y), noise(x - 1, y - 1));
    EXPECT_EQ(result.pixel(0, 0), noise(0, 0));
}

TEST(GraphicsDrawPicture, NilPictureRaises)
{
    Ref<FwPicture> picture = NewPicture(2, 2, 32);
    // A null picture throws NilObjectException instead of drawing nothing.
    EXPECT_THROW(picture->Graphics()->DrawPicture(nullptr, 0, 0), fw::NilObjectException);
}

TEST(PictureImage, RoundTripsThroughQImage)
{
    QImage image = pattern(5, 3, noise);
    // A semi-transparent pixel checks that alpha survives the round trip exactly.
    image.setPixel(2, 1, 0x40102030);
    Ref<FwPicture> picture = FwPicture::fromImage(image);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->toImage(), image);
    // An image without alpha is converted, and since noise pixels are opaque the first pixel still
    // matches.
    Ref<FwPicture> fromRgb = FwPicture::fromImage(image.convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(fromRgb->toImage().pixel(0, 0), noise(0, 0));
    EXPECT_FALSE(FwPicture::fromImage(QImage()));
}

// A PICT of the pattern, recorded through QuickDraw.
PicHandle recordedPicture(int width, int height)
{
    // QuickDraw's Rect lists top, left, bottom, right, so height comes before width.
    const Rect frame{0, 0, short(height), short(width)};
    Ref<FwPicture> pixels = FwPicture::fromImage(pattern(width, height, noise));
    // The pixels are copied one to one into the recording port, so the recorded PICT replays the
    // noise pattern.
    return recordPicture(frame, [&](GWorldPtr port) {
        CopyBits(GetPortBitMapForCopyBits(pixels->gworld()), GetPortBitMapForCopyBits(port), &frame,
                 &frame, srcCopy, nullptr);
    });
}

TEST(PictPicture, IsDrawnWhereItIsUsed)
{
    Ref<FwPicture> pict =
        FwPicture::fromPicHandle(reinterpret_cast<Handle>(recordedPicture(4, 3)), true);
    ASSERT_TRUE(pict);
    EXPECT_EQ(pict->Width(), 4);
    EXPECT_EQ(pict->Height(), 3);
    // A PICT has depth 0 and no Graphics surface, yet toImage() renders it to the pattern.
    EXPECT_EQ(pict->Depth(), 0);
    EXPECT_FALSE(pict->Graphics());
    EXPECT_EQ(pict->toImage(), pattern(4, 3, noise));

    Ref<FwPicture> surface = NewPicture(6, 6, 32);
    // Drawn at (2, 3), surface pixel (5, 5) takes PICT pixel (3, 2), and (1, 3), left of the
    // drawing, stays transparent.
    surface->Graphics()->DrawPicture(pict, 2, 3);
    const QImage result = surface->toImage();
    EXPECT_EQ(result.pixel(2, 3), noise(0, 0));
    EXPECT_EQ(result.pixel(5, 5), noise(3, 2));
    EXPECT_EQ(result.pixel(1, 3), 0u);
}

TEST(PictPicture, OnlyTheVisiblePartOfAHugeFrameIsDrawn)
{
    // The frame is 32000 square but the recording port is only 8 × 8. The blue rectangle covers
    // rows 2 to 4 and columns 3 to 5.
    const Rect frame{0, 0, 32000, 32000};
    const Rect port{0, 0, 8, 8};
    PicHandle handle = recordPicture(
        frame,
        [](GWorldPtr) {
            const Rect r{2, 3, 5, 6};
            ForeColor(blueColor);
            PaintRect(&r);
        },
        &port);
    Ref<FwPicture> huge = FwPicture::fromPicHandle(reinterpret_cast<Handle>(handle), true);
    ASSERT_TRUE(huge);
    Ref<FwPicture> icon = NewPicture(14, 14, 32);
    // Drawn at (-1, -1), icon pixel (2, 1) shows frame pixel (3, 2) and (4, 3) shows (5, 4), both
    // blue. (5, 3) maps to column 6, outside the rectangle, and stays 0.
    icon->Graphics()->DrawPicture(huge, -1, -1);
    const QImage result = icon->toImage();
    EXPECT_EQ(result.pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(result.pixel(4, 3), 0xFF0000FFu);
    EXPECT_EQ(result.pixel(5, 3), 0u);
    EXPECT_EQ(result.pixel(13, 13), 0u);
}

} // namespace
