#pragma once

#include <cstdint>
#include <optional>

// The Mac Roman character set: bytes 0x00-0x7F are ASCII, 0x80-0xFF map one to one onto
// UTF-16 code units (0xDB is the euro sign, 0xF0 the private-use U+F8FF).
class MacRoman
{
public:
    static char16_t toUnicode(uint8_t byte);
    static std::optional<uint8_t> fromUnicode(char16_t unit);
};
