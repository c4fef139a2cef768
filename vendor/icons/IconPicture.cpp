/*
 * Turns icon pixels into a framework picture. It creates a 32-bit kSide x kSide offscreen world
 * and copies each 0xAARRGGBB pixel into it in big-endian byte order. It then passes the world to
 * the framework's build-picture service. The world is disposed here only when filling fails; on
 * success it goes to that service.
 */
#include "IconPicture.h"

#include "Host.h"

#include <Carbon/QuickDraw.h>

namespace vendor
{

namespace
{

// QuickDraw keeps 32-bit pixels big-endian: alpha, red, green, blue.
void storePixel(unsigned char* at, uint32_t argb)
{
    at[0] = static_cast<unsigned char>(argb >> 24);
    at[1] = static_cast<unsigned char>(argb >> 16);
    at[2] = static_cast<unsigned char>(argb >> 8);
    at[3] = static_cast<unsigned char>(argb);
}

bool fill(GWorldPtr world, const IconPixels& pixels)
{
    PixMapHandle map = GetGWorldPixMap(world);
    if (!map || !LockPixels(map))
        return false;
    auto* base = reinterpret_cast<unsigned char*>(GetPixBaseAddr(map));
    const long rowBytes = GetPixRowBytes(map);
    // A row shorter than 4 * 128 = 512 bytes cannot hold a full row, so nothing is written and
    // make gives up.
    const bool usable = base && rowBytes >= 4L * IconSource::kSide;
    for (int y = 0; usable && y < IconSource::kSide; ++y) {
        for (int x = 0; x < IconSource::kSide; ++x)
            storePixel(base + y * rowBytes + 4L * x, pixels[static_cast<std::size_t>(y) * IconSource::kSide + x]);
    }
    UnlockPixels(map);
    return usable;
}

} // namespace

FrameworkObject IconPicture::make(const IconPixels& pixels)
{
    auto build = Host::get<BuildPictureFromGWorldProc>(kServiceBuildPictureFromGWorld);
    // A pixel count other than 128 * 128 = 16384 is refused before any world is made.
    if (!build || pixels.size() != static_cast<std::size_t>(IconSource::kSide) * IconSource::kSide)
        return nullptr;
    Rect bounds;
    SetRect(&bounds, 0, 0, IconSource::kSide, IconSource::kSide);
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr || !world)
        return nullptr;
    if (!fill(world, pixels)) {
        DisposeGWorld(world);
        return nullptr;
    }
    return build(world, 1);
}

} // namespace vendor
