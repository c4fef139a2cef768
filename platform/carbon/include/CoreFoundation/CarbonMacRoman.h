/*
 * The Mac Roman character set one character at a time, for the layers above that read or write
 * single bytes without making a CFString (the framework's strings, the RTF reader). Ours, not a
 * published interface; CFStringCreateWithBytes and CFStringGetBytes use the same table.
 *
 * Bytes 0x00-0x7F are ASCII; 0x80-0xFF map one to one onto UTF-16 units (0xDB is the euro
 * sign, 0xF0 the private-use U+F8FF). Both functions are thread-safe.
 */
#ifndef BRENVIK_COREFOUNDATION_CARBONMACROMAN_H
#define BRENVIK_COREFOUNDATION_CARBONMACROMAN_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

UniChar CarbonMacRomanToUnicode(UInt8 byte);
/* false, leaving *byte alone, when the unit has no Mac Roman byte */
Boolean CarbonMacRomanFromUnicode(UniChar unit, UInt8* byte);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_COREFOUNDATION_CARBONMACROMAN_H */
