/*
 * Maps single bytes of an RTF code page to UTF-16 units: ASCII passes through unchanged, Mac Roman
 * goes through the CoreFoundation table, and every other code page is read as Windows-1252.
 */
#include "CodePage.h"

#include <CoreFoundation/CarbonMacRoman.h>

namespace cocoa
{

namespace
{

// One entry per byte from 0x80 to 0x9F, indexed by byte - 0x80.
constexpr char16_t kWindows1252Special[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, // 98
};

} // namespace

bool CodePage::isKnown(int codePage)
{
    return codePage == kMacRoman || codePage == kWindowsLatin1;
}

char16_t CodePage::decode(int codePage, uint8_t byte)
{
    if (byte < 0x80)
        return byte;
    if (codePage == kMacRoman)
        return CarbonMacRomanToUnicode(byte);
    if (byte < 0xA0)
        return kWindows1252Special[byte - 0x80];
    // Bytes 0xA0 to 0xFF keep their Latin-1 code points.
    return byte;
}

} // namespace cocoa
