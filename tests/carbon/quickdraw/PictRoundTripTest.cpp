// Pictures: what a port records plays back to the same pixels, scaled when asked.
#include "QuickDrawTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace qdtest;

namespace
{

struct RoundTripCase {
    std::string name;
    int width;
    int height;
    uint32_t (*pattern)(int, int);
};

// Records a CopyBits of the pattern into a picture, then plays the picture into a fresh world
// of the same size.
class PictRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(PictRoundTrip, PlaybackGivesTheRecordedPixels)
{
    const RoundTripCase& c = GetParam();
    World source(c.width, c.height);
    source.fill(c.pattern);
    World recorder(c.width, c.height);
    const Rect frame = source.bounds();
    PicHandle picture = record(recorder, frame, [&] {
        CopyBits(source.bits(), recorder.bits(), &frame, &frame, srcCopy, nullptr);
    });
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(QDError(), noErr);
    // Recording also drew.
    EXPECT_EQ(recorder.pixels(), source.pixels());

    const std::vector<uint8_t> bytes = pictureBytes(picture);
    ASSERT_GE(bytes.size(), 42u);
    EXPECT_EQ((bytes[0] << 8) | bytes[1], int(bytes.size() & 0xFFFF));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 16),
              (std::vector<uint8_t>{0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 2, bytes.end()),
              (std::vector<uint8_t>{0x00, 0xFF}));
    Rect stored{};
    ASSERT_NE(QDGetPictureBounds(picture, &stored), nullptr);
    EXPECT_TRUE(EqualRect(&stored, &frame));

    World target(c.width, c.height);
    {
        CurrentPort current(target);
        DrawPicture(picture, &frame);
        EXPECT_EQ(QDError(), noErr);
    }
    EXPECT_EQ(target.pixels(), source.pixels());
    KillPicture(picture);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictRoundTrip,
                         testing::Values(RoundTripCase{"OnePixel", 1, 1, noise},
                                         RoundTripCase{"OneColumn", 1, 9, translucentNoise},
                                         RoundTripCase{"TwoColumns", 2, 3, noise},
                                         RoundTripCase{"OddWidthNoise", 7, 5, noise},
                                         RoundTripCase{"OddWidthSolid", 13, 3, solid},
                                         RoundTripCase{"ShortCountLimit", 50, 2, stripes},
                                         RoundTripCase{"PaddedRowBytes", 57, 2, stripes},
                                         RoundTripCase{"LongCountFirst", 63, 2, stripes},
                                         RoundTripCase{"Translucent", 31, 6, translucentNoise},
                                         RoundTripCase{"Wide", 301, 4, noise},
                                         RoundTripCase{"WiderThanOneStrip", 4100, 2, stripes}),
                         [](const auto& info) { return info.param.name; });

TEST(PictRecording, AWorldWithOffsetBoundsAndSixteenBits)
{
    World source(9, 4, 16, -3, 7);
    source.fill([](int x, int y) { return uint32_t((x * 977 + y * 131) & 0x7FFF); });
    World recorder(9, 4, 16, -3, 7);
    const Rect frame = source.bounds();
    PicHandle picture = record(recorder, frame, [&] {
        CopyBits(source.bits(), recorder.bits(), &frame, &frame, srcCopy, nullptr);
    });
    World target(9, 4, 16, -3, 7);
    {
        CurrentPort current(target);
        DrawPicture(picture, &frame);
    }
    EXPECT_EQ(target.pixels(), source.pixels());
    KillPicture(picture);
}

class PictScaledPlayback : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(PictScaledPlayback, MapsTheFrameOntoTheDestination)
{
    const auto [width, height] = GetParam();
    World source(4, 4);
    source.fill(noise);
    World recorder(4, 4);
    const Rect frame = source.bounds();
    PicHandle picture = record(recorder, frame, [&] {
        CopyBits(source.bits(), recorder.bits(), &frame, &frame, srcCopy, nullptr);
    });
    World target(width + 2, height + 2);
    const Rect dst{1, 1, short(1 + height), short(1 + width)};
    {
        CurrentPort current(target);
        DrawPicture(picture, &dst);
        EXPECT_EQ(QDError(), noErr);
    }
    for (int y = 0; y < height + 2; ++y) {
        for (int x = 0; x < width + 2; ++x) {
            const bool inside = x >= 1 && x <= width && y >= 1 && y <= height;
            const uint32_t expected =
                inside ? source.pixel((x - 1) * 4 / width, (y - 1) * 4 / height) : 0u;
            EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
    KillPicture(picture);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictScaledPlayback,
                         testing::Values(std::pair{8, 8}, std::pair{2, 2}, std::pair{3, 5},
                                         std::pair{12, 1}));

TEST(PictRecording, AScaledAndClippedCopyPlaysAsItWasDrawn)
{
    World source(5, 3);
    source.fill(noise);
    World recorder(12, 9);
    const Rect frame = recorder.bounds();
    // Twice the size, the source rectangle reaching one column past the source.
    const Rect from{0, 1, 3, 6};
    const Rect to{1, 2, 7, 12};
    PicHandle picture = record(recorder, frame, [&] {
        CopyBits(source.bits(), recorder.bits(), &from, &to, srcCopy, nullptr);
    });
    World target(12, 9);
    {
        CurrentPort current(target);
        DrawPicture(picture, &frame);
    }
    EXPECT_EQ(target.pixels(), recorder.pixels());
    EXPECT_EQ(target.pixel(2, 1), source.pixel(1, 0));
    EXPECT_EQ(target.pixel(10, 1), 0u);
    KillPicture(picture);
}

TEST(PictRecording, PaintEraseAndNestedPictures)
{
    World recorder(6, 6);
    const Rect frame = recorder.bounds();
    PicHandle inner = record(recorder, {0, 0, 2, 2}, [] {
        ForeColor(greenColor);
        const Rect r{0, 0, 2, 2};
        PaintRect(&r);
    });
    World blank(6, 6);
    PicHandle outer = record(blank, frame, [&] {
        RGBColor red{0xFFFF, 0, 0};
        RGBForeColor(&red);
        const Rect all{0, 0, 6, 6};
        PaintRect(&all);
        const Rect hole{1, 1, 3, 3};
        EraseRect(&hole);
        const Rect at{4, 4, 6, 6};
        DrawPicture(inner, &at);
    });
    World target(6, 6);
    {
        CurrentPort current(target);
        DrawPicture(outer, &frame);
    }
    EXPECT_EQ(target.pixels(), blank.pixels());
    EXPECT_EQ(target.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(target.pixel(5, 5), 0xFF00FF00u);
    KillPicture(inner);
    KillPicture(outer);
}

TEST(PictRecording, OnePictureAtATimeAndEndingEarly)
{
    World recorder(3, 3);
    CurrentPort current(recorder);
    const OpenCPicParams params{{0, 0, 3, 3}, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle first = OpenCPicture(&params);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpenCPicture(&params), nullptr);
    EXPECT_EQ(QDError(), paramErr);
    // Killing a picture that is being recorded ends the recording.
    KillPicture(first);
    EXPECT_EQ(QDError(), noErr);
    ClosePicture();
    EXPECT_EQ(QDError(), paramErr);

    // Disposing of the port leaves a complete picture of what was recorded so far.
    GWorldPtr doomed = nullptr;
    const Rect bounds{0, 0, 3, 3};
    ASSERT_EQ(NewGWorld(&doomed, 32, &bounds, nullptr, nullptr, 0), noErr);
    SetGWorld(doomed, nullptr);
    PicHandle orphan = OpenCPicture(&params);
    ForeColor(blueColor);
    PaintRect(&bounds);
    DisposeGWorld(doomed);
    SetGWorld(recorder, nullptr);
    DrawPicture(orphan, &bounds);
    EXPECT_EQ(QDError(), noErr);
    EXPECT_EQ(recorder.pixel(1, 1), 0xFF0000FFu);
    KillPicture(orphan);
}

} // namespace
