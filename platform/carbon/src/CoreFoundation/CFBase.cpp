// Reference counting, allocators and CFShow for every CF object.
#include <CoreFoundation/CFBase.h>

#include "CoreFoundation/CFRuntime.h"

#include <cstdio>
#include <limits>

namespace
{

// Only this byte's address is used: it gives kCFAllocatorSystemDefault a non-null value distinct
// from kCFAllocatorDefault, and its content is never read.
const char systemAllocatorTag = 0;

} // namespace

extern "C" {

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault =
    reinterpret_cast<CFAllocatorRef>(&systemAllocatorTag);

CFTypeRef CFRetain(CFTypeRef object)
{
    // The argument is returned unchanged so a caller can retain and store in one expression.
    objc_retain(CFRuntime::object(object));
    return object;
}

void CFRelease(CFTypeRef object)
{
    objc_release(CFRuntime::object(object));
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
    if (!object)
        return 0;
    // A constant object reports the largest CFIndex rather than a real count.
    if (CFRuntime::isConstant(object))
        return std::numeric_limits<CFIndex>::max();
    return CFIndex(objc_retainCount(CFRuntime::object(object)));
}

void CFShow(CFTypeRef object)
{
    // The catch keeps an exception from building the description out of this C entry point.
    try {
        const std::string text = CFRuntime::describe(object);
        std::fprintf(stderr, "%s\n", text.c_str());
    } catch (...) {
        std::fputs("(CFShow: out of memory)\n", stderr);
    }
}

} // extern "C"
