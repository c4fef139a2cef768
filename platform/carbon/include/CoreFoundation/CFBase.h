/*
 * Core Foundation basics: types, allocators, reference counting, CFShow.
 *
 * Every CF object is an object of the object runtime (objc/runtime.h): CFRetain and CFRelease
 * are objc_retain and objc_release, and an object goes away when its count reaches 0. The
 * classes are registered when the library loads: "NSCFString", "NSCFData", "NSCFURL",
 * "NSCFBundle" and "NSCFBoolean", subclasses of NSObject. Other layers may add methods to them.
 *
 * Ownership follows the published rule: a function whose name holds Create or Copy returns a
 * new reference that the caller releases; a Get function returns a reference the caller does
 * not own. Objects are immutable and may be used from any thread.
 *
 * Unlike the original, a NULL or foreign object never crashes: CFRetain and CFRelease ignore
 * NULL, and the other functions give 0, false or NULL for an object of the wrong type.
 */
#ifndef BRENVIK_CFBASE_H
#define BRENVIK_CFBASE_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef long CFIndex;
typedef unsigned long CFOptionFlags;
typedef const void* CFTypeRef;

typedef const struct CFStringOpaque* CFStringRef;
typedef const struct CFAllocatorOpaque* CFAllocatorRef;

typedef struct CFRange {
    CFIndex location;
    CFIndex length;
} CFRange;

static inline CFRange CFRangeMake(CFIndex location, CFIndex length)
{
    CFRange range = {location, length};
    return range;
}

typedef CFIndex CFComparisonResult;
enum { kCFCompareLessThan = -1, kCFCompareEqualTo = 0, kCFCompareGreaterThan = 1 };

enum { kCFNotFound = -1 };

/* Allocators are accepted and ignored: every object lives in the object runtime's memory.
   kCFAllocatorDefault is NULL, as published. */
extern const CFAllocatorRef kCFAllocatorDefault;
extern const CFAllocatorRef kCFAllocatorSystemDefault;

/* NULL-safe. CFRetain returns its argument. */
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
/* 0 for NULL. */
CFIndex CFGetRetainCount(CFTypeRef object);

/* Writes a description to standard error, followed by a newline: a string's own text (UTF-8),
   a short summary for any other object, "(null)" for NULL. */
void CFShow(CFTypeRef object);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CFBASE_H */
