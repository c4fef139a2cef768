#pragma once

#include <cstdint>

namespace vendor
{

// A four-character code from its four characters, the first in the most significant byte.
constexpr uint32_t fourCharCode(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

static_assert(fourCharCode("QTUD") == 0x51545544u);

} // namespace vendor
