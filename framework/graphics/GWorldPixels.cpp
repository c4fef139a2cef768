/*
 * A view over a 32-bit GWorld's pixels. The constructor locks them and records the base address,
 * row length and size. pixel and setPixel move values as 0xAARRGGBB to and from four bytes in A,
 * R, G, B memory order, whatever the host's byte order.
 */
#include "GWorldPixels.h"

namespace fw
{

GWorldPixels::GWorldPixels(GWorldPtr world)
{
    PixMapHandle pixMap = world ? GetGWorldPixMap(world) : nullptr;
    // On any failure m_base stays null, so the view is invalid and its size is zero.
    if (!pixMap || GetPixDepth(pixMap) != 32 || !LockPixels(pixMap))
        return;
    Rect bounds{};
    GetPixBounds(pixMap, &bounds);
    m_base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pixMap));
    m_rowBytes = GetPixRowBytes(pixMap);
    m_width = bounds.right - bounds.left;
    m_height = bounds.bottom - bounds.top;
}

uint32_t GWorldPixels::pixel(int x, int y) const
{
    const uint8_t* p = address(x, y);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void GWorldPixels::setPixel(int x, int y, uint32_t argb)
{
    uint8_t* p = address(x, y);
    p[0] = uint8_t(argb >> 24);
    p[1] = uint8_t(argb >> 16);
    p[2] = uint8_t(argb >> 8);
    p[3] = uint8_t(argb);
}

} // namespace fw
