#pragma once

#include "Carbon/QuickDraw.h"

#include <cstdint>

namespace qd
{

// The RGB colour of a classic QuickDraw colour value (whiteColor, blackColor...). Bit 5 is black
// ink; otherwise the cyan (8), magenta (7) and yellow (6) ink bits take red, green and blue
// away from white. The eight classic values come out as their names say.
RGBColor classicColor(int32_t color);

// An RGBColor as an opaque 0xAARRGGBB pixel value (the high byte of each channel).
inline uint32_t opaquePixel(const RGBColor& c)
{
    return 0xFF000000u | (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) |
           uint32_t(c.blue >> 8);
}

} // namespace qd
