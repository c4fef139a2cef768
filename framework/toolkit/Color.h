#pragma once

#include <cstdint>

namespace fw {

// The framework's colour: red, green and blue, 8 bits each.
struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    // From 0xRRGGBB, as records write colours (#082FDF is fromRgb(0x082FDF)).
    static constexpr Color fromRgb(uint32_t rgb)
    {
        return Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
    }
    constexpr uint32_t rgb() const { return uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// The framework's RGB(red, green, blue); each part is cut to 0..255.
constexpr Color RGB(int32_t red, int32_t green, int32_t blue)
{
    auto part = [](int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return Color{part(red), part(green), part(blue)};
}

} // namespace fw
