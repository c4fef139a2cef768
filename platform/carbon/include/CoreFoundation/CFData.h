/*
 * CFData: an immutable block of bytes (the object runtime sees it as "NSCFData", with the
 * methods bytes and length).
 */
#ifndef BRENVIK_CFDATA_H
#define BRENVIK_CFDATA_H

#include <CoreFoundation/CFBase.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct CFDataOpaque* CFDataRef;

/* Copies length bytes. NULL for a negative length, or NULL bytes with a length above 0. */
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef theData);
/* The data's own bytes, valid while it lives; never NULL for a valid object, even when empty. */
const UInt8* CFDataGetBytePtr(CFDataRef theData);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CFDATA_H */
