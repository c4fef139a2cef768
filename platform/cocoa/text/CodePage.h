#pragma once

#include <cstdint>

namespace cocoa {

// The 8-bit character sets an RTF document can name (\ansi, \mac, \ansicpgN). Only Mac Roman
// (10000) and Windows-1252 are known; any other code page reads as Windows-1252, whose upper
// half is Latin-1 apart from 0x80-0x9F.
class CodePage {
public:
    static constexpr int kMacRoman = 10000;
    static constexpr int kWindowsLatin1 = 1252;

    static bool isKnown(int codePage);
    // The UTF-16 unit for one byte; undefined bytes give U+FFFD.
    static char16_t decode(int codePage, uint8_t byte);
};

} // namespace cocoa
