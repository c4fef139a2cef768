// GWorlds, pixel maps, the current port per thread, colours and painting.
#include "QuickDrawTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace qdtest;

namespace
{

// One layout row: the depth and bounds given to NewGWorld, then the rowBytes, pixelSize and
// pixelFormat its PixMap must report.
struct LayoutCase {
    short depth;
    Rect bounds;
    long rowBytes;
    short pixelSize;
    OSType pixelFormat;
};

class GWorldLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(GWorldLayout, PixMapFieldsAndAddressing)
{
    const LayoutCase& c = GetParam();
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, c.depth, &c.bounds, nullptr, nullptr, 0), noErr);
    ASSERT_NE(world, nullptr);
    PixMapHandle pm = GetGWorldPixMap(world);
    // The base address is read only between LockPixels and the UnlockPixels at the end.
    ASSERT_TRUE(LockPixels(pm));
    EXPECT_EQ(GetPixRowBytes(pm), c.rowBytes);
    EXPECT_EQ((**pm).rowBytes & kPixMapRowBytesFlag, kPixMapRowBytesFlag);
    // The flag bit marks a PixMap, and the low bits carry rowBytes only when it fits
    // kRowBytesMask; otherwise they are zero, while GetPixRowBytes still gives the full count, as
    // the 20000-byte case checks.
    EXPECT_EQ((**pm).rowBytes & kRowBytesMask, c.rowBytes <= kRowBytesMask ? c.rowBytes : 0);
    EXPECT_EQ((**pm).pixelSize, c.pixelSize);
    EXPECT_EQ((**pm).pixelFormat, c.pixelFormat);
    EXPECT_EQ((**pm).pixelType, RGBDirect);
    EXPECT_TRUE(EqualRect(&(**pm).bounds, &c.bounds));
    Rect portBounds{};
    EXPECT_TRUE(EqualRect(GetPortBounds(world, &portBounds), &c.bounds));

    // New pixels are zero; a painted pixel lands at base + row * rowBytes + column * size.
    auto* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pm));
    const long size = c.rowBytes * (c.bounds.bottom - c.bounds.top);
    EXPECT_EQ(std::count(base, base + size, 0), size);
    CurrentPort current(world);
    const short x = short(c.bounds.right - 1);
    const short y = short(c.bounds.bottom - 1);
    // This rect covers just the bottom-right pixel of the bounds.
    const Rect one{y, x, short(y + 1), short(x + 1)};
    ForeColor(redColor);
    PaintRect(&one);
    // For bounds {-5, 10, 5, 13}, pixel (12, 4) sits at (4 + 5) * 12 + (12 - 10) * 4 = 116 bytes
    // from the base.
    const uint8_t* p =
        base + (y - c.bounds.top) * c.rowBytes + (x - c.bounds.left) * c.pixelSize / 8;
    // Red is stored big-endian: the ARGB bytes FF FF 00 00, or the 16-bit value 0x7C00 with its
    // high byte first.
    if (c.pixelSize == 32)
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00}));
    else
        EXPECT_EQ(std::vector<uint8_t>(p, p + 2), (std::vector<uint8_t>{0x7C, 0x00}));
    const long painted = c.pixelSize == 32 ? 2 : 1; // non-zero bytes of the red pixel
    // Only the red pixel's non-zero bytes may differ, which catches a write to any other byte.
    EXPECT_EQ(std::count(base, base + size, 0), size - painted);
    UnlockPixels(pm);
    DisposeGWorld(world);
}

// The rowBytes values are multiples of four: seven 16-bit pixels need 14 bytes and get 16, while
// depth 0 is expected to give 32-bit pixels.
INSTANTIATE_TEST_SUITE_P(
    Depths, GWorldLayout,
    testing::Values(LayoutCase{32, {0, 0, 14, 14}, 56, 32, k32ARGBPixelFormat},
                    LayoutCase{0, {0, 0, 3, 7}, 28, 32, k32ARGBPixelFormat},
                    LayoutCase{32, {-5, 10, 5, 13}, 12, 32, k32ARGBPixelFormat},
                    LayoutCase{16, {0, 0, 2, 7}, 16, 16, k16BE555PixelFormat},
                    LayoutCase{16, {0, 0, 1, 8}, 16, 16, k16BE555PixelFormat},
                    // Rows beyond 0x3FFF bytes: the field cannot hold them.
                    LayoutCase{32, {0, 0, 2, 5000}, 20000, 32, k32ARGBPixelFormat}));

// One refusal case: the arguments NewGWorld is given and the error it must return, both directly
// and through QDError.
struct RefusalCase {
    short depth;
    Rect bounds;
    GWorldFlags flags;
    QDErr expected;
};

class GWorldRefusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(GWorldRefusal, GivesErrorAndNoWorld)
{
    const RefusalCase& c = GetParam();
    // The pointer is seeded non-null so the test sees NewGWorld clear it on failure.
    GWorldPtr world = reinterpret_cast<GWorldPtr>(this);
    EXPECT_EQ(NewGWorld(&world, c.depth, &c.bounds, nullptr, nullptr, c.flags), c.expected);
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(QDError(), c.expected);
}

// Zero height and a bottom above the top are empty bounds; depths 8 and 24 are refused; so is
// kNativeEndianPixMap; and 32767 squared pixels at four bytes each, about 4 GB, cannot be
// allocated.
INSTANTIATE_TEST_SUITE_P(Cases, GWorldRefusal,
                         testing::Values(RefusalCase{32, {0, 0, 0, 10}, 0, paramErr},
                                         RefusalCase{32, {5, 5, 4, 10}, 0, paramErr},
                                         RefusalCase{8, {0, 0, 4, 4}, 0, cDepthErr},
                                         RefusalCase{24, {0, 0, 4, 4}, 0, cDepthErr},
                                         RefusalCase{
                                             32, {0, 0, 4, 4}, kNativeEndianPixMap, paramErr},
                                         RefusalCase{32, {0, 0, 32767, 32767}, 0, memFullErr}));

TEST(GWorld, NullArgumentsAreRefused)
{
    const Rect bounds{0, 0, 4, 4};
    EXPECT_EQ(NewGWorld(nullptr, 32, &bounds, nullptr, nullptr, 0), paramErr);
    GWorldPtr world = nullptr;
    EXPECT_EQ(NewGWorld(&world, 32, nullptr, nullptr, nullptr, 0), paramErr);
}

TEST(GWorld, FromPtrDrawsIntoTheCallersPixels)
{
    // Three rows of 40 bytes, though eight 32-bit pixels need only 32; the 0xAB fill shows which
    // bytes get written.
    std::vector<uint8_t> buffer(3 * 40, 0xAB);
    const Rect bounds{0, 0, 3, 8};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorldFromPtr(&world, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(buffer.data()), 40),
              noErr);
    EXPECT_EQ(GetPixRowBytes(GetGWorldPixMap(world)), 40);
    {
        CurrentPort current(world);
        const Rect r{1, 2, 2, 3};
        ForeColor(blueColor);
        PaintRect(&r);
    }
    // Row 1 starts at byte 40 and column 2 starts 8 bytes further on, so bytes 48-51 hold opaque
    // blue as ARGB.
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 48, buffer.begin() + 52),
              (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(buffer[47], 0xAB); // rows keep their padding
    DisposeGWorld(world);
    EXPECT_EQ(buffer[0], 0xAB); // the pixels stay the caller's

    // A rowBytes of 31 falls short of the 32 that eight pixels need.
    EXPECT_EQ(NewGWorldFromPtr(&world, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(buffer.data()), 31),
              paramErr);
    EXPECT_EQ(NewGWorldFromPtr(&world, fourCC("BGRA"), &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(buffer.data()), 40),
              cDepthErr);
}

TEST(CurrentPortState, IsPerThreadAndForgetsDisposedPorts)
{
    World world(4, 4);
    // The current port is kept per thread; after SetGWorld with a null device, the world's own
    // device is reported rather than the main one.
    SetGWorld(world, nullptr);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, world.get());
    EXPECT_EQ(device, GetGWorldDevice(world));
    EXPECT_NE(device, GetMainDevice());

    std::thread([&] {
        // The pointer is preset to the world so the test sees GetGWorld overwrite it: a new thread
        // starts with no port and the main device.
        CGrafPtr other = world.get();
        GDHandle otherDevice = nullptr;
        GetGWorld(&other, &otherDevice);
        EXPECT_EQ(other, nullptr);
        EXPECT_EQ(otherDevice, GetMainDevice());
        const Rect all = world.bounds();
        PaintRect(&all); // no current port here: refused, nothing drawn
        EXPECT_EQ(QDError(), paramErr);
    }).join();
    EXPECT_EQ(world.pixel(0, 0), 0u);

    GWorldPtr doomed = nullptr;
    const Rect bounds{0, 0, 2, 2};
    ASSERT_EQ(NewGWorld(&doomed, 32, &bounds, nullptr, nullptr, 0), noErr);
    // Disposing the current port resets this thread to no port and the main device, and each later
    // call with the dangling pointer, even a second DisposeGWorld, gets paramErr.
    SetGWorld(doomed, nullptr);
    DisposeGWorld(doomed);
    GetGWorld(&port, &device);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(device, GetMainDevice());
    EXPECT_FALSE(IsValidPort(doomed));
    SetGWorld(doomed, nullptr);
    EXPECT_EQ(QDError(), paramErr);
    Rect r{};
    GetPortBounds(doomed, &r);
    EXPECT_EQ(QDError(), paramErr);
    DisposeGWorld(doomed);
    EXPECT_EQ(QDError(), paramErr);
}

TEST(CurrentPortState, AnotherThreadsDisposalIsNoticed)
{
    GWorldPtr shared = nullptr;
    const Rect bounds{0, 0, 2, 2};
    ASSERT_EQ(NewGWorld(&shared, 32, &bounds, nullptr, nullptr, 0), noErr);
    SetGWorld(shared, nullptr);
    // Disposal on another thread clears this thread's current port too, so the paint below is
    // refused and GetPort, though preset to the old pointer, reports null.
    std::thread([&] { DisposeGWorld(shared); }).join();
    const Rect r{0, 0, 1, 1};
    PaintRect(&r);
    EXPECT_EQ(QDError(), paramErr);
    CGrafPtr port = shared;
    GetPort(&port);
    EXPECT_EQ(port, nullptr);
}

struct ColorCase {
    SInt32 classic;
    uint32_t pixel;
};

class ClassicColors : public testing::TestWithParam<ColorCase>
{
};

TEST_P(ClassicColors, PaintOpaque)
{
    World world(2, 1);
    CurrentPort current(world);
    ForeColor(GetParam().classic);
    const Rect r{0, 0, 1, 1};
    PaintRect(&r);
    EXPECT_EQ(world.pixel(0, 0), GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, ClassicColors,
    testing::Values(ColorCase{blackColor, 0xFF000000}, ColorCase{whiteColor, 0xFFFFFFFF},
                    ColorCase{redColor, 0xFFFF0000}, ColorCase{greenColor, 0xFF00FF00},
                    ColorCase{blueColor, 0xFF0000FF}, ColorCase{cyanColor, 0xFF00FFFF},
                    ColorCase{magentaColor, 0xFFFF00FF}, ColorCase{yellowColor, 0xFFFFFF00},
                    // Not classic: read by its ink bits, here black ink.
                    ColorCase{0xFFFFFF, 0xFF000000}));

TEST(Painting, RgbColoursEraseAndClipping)
{
    // The bounds start at column 10, row 20, so pixels (10, 20) and (14, 23) are the world's
    // corners.
    World world(5, 4, 32, 10, 20);
    CurrentPort current(world);
    // Channels are 16 bits wide; the painted pixel keeps each high byte, 0x12, 0x56 and 0x9A,
    // giving 0xFF12569A.
    RGBColor fore{0x1234, 0x5678, 0x9ABC};
    RGBForeColor(&fore);
    RGBColor read{};
    GetForeColor(&read);
    EXPECT_EQ(read.green, 0x5678);
    const Rect huge{-1000, -1000, 1000, 1000}; // clipped to the port
    PaintRect(&huge);
    EXPECT_EQ(world.pixel(10, 20), 0xFF12569Au);
    EXPECT_EQ(world.pixel(14, 23), 0xFF12569Au);
    // Only column 13 and row 22 onward fall inside the world; the checks straddle that corner.
    const Rect corner{22, 13, 30, 30};
    EraseRect(&corner); // the default background is white
    EXPECT_EQ(world.pixel(13, 22), 0xFFFFFFFFu);
    EXPECT_EQ(world.pixel(12, 22), 0xFF12569Au);
    EXPECT_EQ(world.pixel(13, 21), 0xFF12569Au);
    PaintRect(nullptr);
    EXPECT_EQ(QDError(), paramErr);
}

TEST(Rects, SectRectAndEmptyRect)
{
    Rect a{0, 0, 10, 10};
    Rect b{5, 5, 20, 20};
    Rect out{};
    EXPECT_TRUE(SectRect(&a, &b, &out));
    const Rect expected{5, 5, 10, 10};
    EXPECT_TRUE(EqualRect(&out, &expected));
    Rect c{10, 10, 12, 12};
    // The two rects share only the corner point (10, 10), so they have no intersection and out is
    // set empty.
    EXPECT_FALSE(SectRect(&a, &c, &out));
    EXPECT_TRUE(EmptyRect(&out));
    // The rect moves 3 right and 2 up: left and right shift by 3, top and bottom by -2.
    OffsetRect(&a, 3, -2);
    const Rect moved{-2, 3, 8, 13};
    EXPECT_TRUE(EqualRect(&a, &moved));
}

} // namespace
