/*
 * CFString: an immutable sequence of UTF-16 code units.
 *
 * Encodings: Mac Roman (the full table, 0x80-0xFF included), ASCII, UTF-8 and UTF-16 in the
 * machine's byte order (little-endian here). Any other encoding value makes a create function
 * give NULL and a get function give false.
 *
 * Creating from bytes that are not valid in the named encoding (a byte above 0x7F in ASCII,
 * malformed UTF-8, an odd number of UTF-16 bytes) gives NULL. Getting bytes in an encoding that
 * cannot represent every character (a non-ASCII character in ASCII, a character outside Mac
 * Roman, an unpaired surrogate in UTF-8) fails and leaves the buffer's contents unspecified.
 */
#ifndef BRENVIK_CFSTRING_H
#define BRENVIK_CFSTRING_H

#include <CoreFoundation/CFBase.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef UInt32 CFStringEncoding;
enum {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUTF8 = 0x08000100,
    kCFStringEncodingUnicode = 0x0100,
    kCFStringEncodingUTF16 = 0x0100
};

typedef CFOptionFlags CFStringCompareFlags;
enum {
    /* Simple case folding of ASCII and Latin-1 letters; other options are not supported and
       leave the comparison literal. */
    kCFCompareCaseInsensitive = 1
};

/* cStr is zero-terminated. NULL for a NULL cStr. */
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                      CFStringEncoding encoding);
/* numBytes bytes, zeros included. With isExternalRepresentation, UTF-16 may start with a byte
   order mark, which is honoured and dropped. NULL for a negative count or NULL bytes with a
   count above 0. */
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars,
                                         CFIndex numChars);
/* Strings are immutable: the copy is the same object with one more reference. */
CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);

/* In UTF-16 code units. */
CFIndex CFStringGetLength(CFStringRef theString);
/* 0 for an index out of range. */
UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
/* Copies range.length units; a range that does not lie inside the string copies nothing. */
void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer);

/* A zero-terminated copy in buffer. False when a character cannot be represented or when the
   bytes and the terminating zero do not fit in bufferSize. A U+0000 inside the string is
   copied as a zero byte, so the C string ends there. */
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
/* The string's own zero-terminated bytes in that encoding when it keeps them (UTF-8 always;
   ASCII and Mac Roman when the text is plain ASCII), else NULL. Valid while the string lives. */
const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding);
/* Bytes that length UTF-16 units may need in the encoding, without the terminating zero;
   kCFNotFound for an unknown encoding or a negative or too large length. */
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);

/* Compares UTF-16 code units in order. A NULL string sorts before any other. */
CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions);

/* A constant string for a literal: one object per distinct text, never freed. The literal is
   read as UTF-8, or as Mac Roman when it is not valid UTF-8. */
CFStringRef CFStringMakeConstantString(const char* cStr);
#ifdef __cplusplus
/* In C++ each use keeps its constant after the first look-up, so that a CFSTR on a hot path
   costs no table search; a failed look-up (no memory) is tried again next time. */
#define CFSTR(cStr)                                                                              \
    ([]() -> CFStringRef {                                                                       \
        static const CFStringRef kept = CFStringMakeConstantString("" cStr "");                  \
        return kept ? kept : CFStringMakeConstantString("" cStr "");                             \
    }())
#else
#define CFSTR(cStr) CFStringMakeConstantString("" cStr "")
#endif

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CFSTRING_H */
