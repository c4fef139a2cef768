/*
 * Thin C wrappers over MacRoman: a byte always yields a unit, while a unit yields a byte only if
 * one exists and byte is not NULL.
 */
#include <CoreFoundation/CarbonMacRoman.h>

#include "CoreFoundation/MacRoman.h"

UniChar CarbonMacRomanToUnicode(UInt8 byte)
{
    return MacRoman::toUnicode(byte);
}

Boolean CarbonMacRomanFromUnicode(UniChar unit, UInt8* byte)
{
    const std::optional<uint8_t> found = MacRoman::fromUnicode(unit);
    if (!found || !byte)
        return false;
    *byte = *found;
    return true;
}
