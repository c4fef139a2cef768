/*
 * Builds synthetic test images, compares two images channel by channel, converts images to and
 * from 32-bit QuickDraw GWorlds, and reads or writes whole files. Every generator allocates a
 * qtime::PixelImage and fills it row by row through row(y), four bytes per pixel with alpha in
 * byte 0, then red, green and blue. gworldOf and pixelsOf copy one row at a time because a
 * GWorld's stride comes from GetPixRowBytes, not from the width.
 */
#include "TestImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qttest {

qtime::PixelImage gradientImage(int width, int height, bool alpha)
{
    qtime::PixelImage image;
    image.allocate(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // fx and fy run from 0 at the first column or row to 1 at the last; max(1, …) keeps a
            // width of 1 from dividing by zero, and fx is then 0.
            const double fx = double(x) / std::max(1, width - 1);
            const double fy = double(y) / std::max(1, height - 1);
            // With alpha, byte 0 spans 64 to 255 and never reaches 0; blue follows a sine of both
            // coordinates between 0 and 254.
            p[0] = alpha ? uint8_t(64 + 191 * fx) : 0xFF;
            p[1] = uint8_t(255 * fx);
            p[2] = uint8_t(255 * fy);
            p[3] = uint8_t(127 + 127 * std::sin(fx * 6.28 + fy * 3.14));
            // Green is inverted in each 16-by-16 tile whose tile column plus tile row is a
            // multiple of 5, the tile at the origin included, which adds sharp edges.
            if ((x / 16 + y / 16) % 5 == 0)
                p[1] = uint8_t(255 - p[1]);
        }
    }
    return image;
}

qtime::PixelImage blockImage(int width, int height, bool holes)
{
    static constexpr uint32_t kColours[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                            0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF804020,
                                            0xFF204080, 0xFF408020, 0xFFC0C0C0, 0xFF102030, 0xFF302010,
                                            0xFF7F7F00};
    qtime::PixelImage image;
    image.allocate(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // Blocks are 3 pixels wide and 5 tall, and each block row shifts the palette by 7:
            // pixel (4, 6) takes index 1 + 7 = 8, 0xFF808080.
            uint32_t argb = kColours[((x / 3) + (y / 5) * 7) % 16];
            // Every eleventh anti-diagonal, starting at (0, 0), becomes all-zero.
            if (holes && (x + y) % 11 == 0)
                argb = 0;
            p[0] = uint8_t(argb >> 24);
            p[1] = uint8_t(argb >> 16);
            p[2] = uint8_t(argb >> 8);
            p[3] = uint8_t(argb);
        }
    }
    return image;
}

qtime::PixelImage greyImage(int width, int height)
{
    qtime::PixelImage image;
    image.allocate(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // Rises by 7 per column and 13 per row, wrapping at 256: pixel (1, 2) is 33.
            const uint8_t v = uint8_t((x * 7 + y * 13) % 256);
            p[0] = 0xFF;
            p[1] = p[2] = p[3] = v;
        }
    }
    return image;
}

Difference compare(const qtime::PixelView& a, const qtime::PixelView& b)
{
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        // Beyond any channel difference, so that a tolerance check fails too.
        d.sizeDiffers = true;
        d.maxChannel = 256;
        d.meanChannel = 256;
        return d;
    }
    uint64_t sum = 0;
    for (int y = 0; y < a.height; ++y) {
        const uint8_t* p = a.row(y);
        const uint8_t* q = b.row(y);
        // Only width × 4 bytes of each row are compared, alpha included, so row padding is
        // ignored.
        for (int i = 0; i < a.width * 4; ++i) {
            const int diff = std::abs(int(p[i]) - int(q[i]));
            d.maxChannel = std::max(d.maxChannel, diff);
            sum += uint64_t(diff);
        }
    }
    // For example, one channel off by 8 in a 2-by-2 image gives 8 / 16 = 0.5.
    d.meanChannel = double(sum) / (double(a.width) * a.height * 4);
    return d;
}

qtime::PixelImage opaqueCopy(const qtime::PixelView& image)
{
    qtime::PixelImage copy;
    copy.allocate(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.row(y);
        uint8_t* q = copy.row(y);
        for (int x = 0; x < image.width; ++x) {
            q[4 * x] = 0xFF;
            q[4 * x + 1] = p[4 * x + 1];
            q[4 * x + 2] = p[4 * x + 2];
            q[4 * x + 3] = p[4 * x + 3];
        }
    }
    return copy;
}

GWorldPtr gworldOf(const qtime::PixelView& image)
{
    // QuickDraw rectangles are ordered top, left, bottom, right.
    const Rect bounds = {0, 0, short(image.height), short(image.width)};
    GWorldPtr world = nullptr;
    // A failed allocation yields null, which callers must check before using or disposing of the
    // world.
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return nullptr;
    PixMapHandle pixels = GetGWorldPixMap(world);
    const long rowBytes = GetPixRowBytes(pixels);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(GetPixBaseAddr(pixels) + y * rowBytes, image.row(y), std::size_t(image.width) * 4);
    return world;
}

qtime::PixelImage pixelsOf(GWorldPtr world)
{
    qtime::PixelImage image;
    PixMapHandle pixels = GetGWorldPixMap(world);
    Rect bounds{};
    GetPixBounds(pixels, &bounds);
    // Size comes from the pixmap bounds, so bounds away from the origin still give the right
    // dimensions.
    image.allocate(bounds.right - bounds.left, bounds.bottom - bounds.top);
    const long rowBytes = GetPixRowBytes(pixels);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.row(y), GetPixBaseAddr(pixels) + y * rowBytes, image.rowBytes());
    return image;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    // If the file cannot be opened the iterators are equal at once and the result is empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    // Any existing file is truncated; write failures are not reported.
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace qttest
