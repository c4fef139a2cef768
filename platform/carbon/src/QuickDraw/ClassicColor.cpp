/*
 * Converts a classic colour value to RGB: black ink wins outright, and otherwise cyan, magenta and
 * yellow ink clear red, green and blue from white, so cyan plus yellow gives pure green.
 */
#include "ClassicColor.h"

namespace qd
{

RGBColor classicColor(int32_t color)
{
    constexpr int32_t kBlackInk = 1 << 5;
    constexpr int32_t kYellowInk = 1 << 6;
    constexpr int32_t kMagentaInk = 1 << 7;
    constexpr int32_t kCyanInk = 1 << 8;
    if (color & kBlackInk)
        return {0, 0, 0};
    return {uint16_t((color & kCyanInk) ? 0 : 0xFFFF), uint16_t((color & kMagentaInk) ? 0 : 0xFFFF),
            uint16_t((color & kYellowInk) ? 0 : 0xFFFF)};
}

} // namespace qd
