/*
 * Basic types shared by the Carbon, Core Foundation, QuickDraw and QuickTime stand-ins, with
 * their published names, laid out for a 64-bit machine: a type that holds an address is
 * pointer-sized; integers keep their published widths.
 */
#ifndef BRENVIK_MACTYPES_H
#define BRENVIK_MACTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;

typedef unsigned char Boolean;
typedef UInt8 Byte;
typedef SInt8 SignedByte;
typedef SInt16 OSErr;
typedef SInt32 OSStatus;
typedef UInt32 FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
typedef UInt32 OptionBits;
typedef unsigned long ItemCount;
typedef unsigned long ByteCount;
typedef long Size;
typedef char* Ptr;
typedef Ptr* Handle;
typedef void* LogicalAddress;
typedef long (*ProcPtr)(void);
typedef SInt32 Fixed;
typedef SInt32 Fract;
typedef UInt16 UniChar;
typedef unsigned long UniCharCount;
typedef float Float32;
typedef double Float64;
typedef unsigned char Str255[256];
typedef unsigned char Str63[64];
typedef unsigned char Str31[32];
typedef unsigned char* StringPtr;
typedef const unsigned char* ConstStr255Param;
typedef const unsigned char* ConstStringPtr;

typedef struct Point {
    short v;
    short h;
} Point;

typedef struct Rect {
    short top;
    short left;
    short bottom;
    short right;
} Rect;

typedef struct FixedPoint {
    Fixed x;
    Fixed y;
} FixedPoint;

typedef struct FixedRect {
    Fixed left;
    Fixed top;
    Fixed right;
    Fixed bottom;
} FixedRect;

enum {
    noErr = 0,
    paramErr = -50,
    memFullErr = -108,
    nilHandleErr = -109,
    memWZErr = -111,
    fnfErr = -43,
    nsvErr = -35,
    bdNamErr = -37,
    dirNFErr = -120,
    memLockedErr = -117,
    ioErr = -36,
    eofErr = -39,
    unimpErr = -4
};

#define fixed1 ((Fixed)0x00010000)

#ifdef __cplusplus
}

/* Four-character codes: the first character in the most significant byte. */
constexpr FourCharCode fourCC(const char (&code)[5])
{
    return (FourCharCode(UInt8(code[0])) << 24) | (FourCharCode(UInt8(code[1])) << 16) |
           (FourCharCode(UInt8(code[2])) << 8) | FourCharCode(UInt8(code[3]));
}
#endif

#endif /* BRENVIK_MACTYPES_H */
