#pragma once

#include <objc/runtime.h>

namespace cocoa {

// NSAutoreleasePool: -init opens a pool of the object runtime on this thread; -release (or
// -drain) ends it, releasing what was autoreleased since, and frees the pool object.
Class defineNSAutoreleasePool();

} // namespace cocoa
