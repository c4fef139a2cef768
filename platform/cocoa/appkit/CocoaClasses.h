#pragma once

#include "CocoaTypes.h"

#include <CoreFoundation/CFString.h>

namespace cocoa {

// Defines every class of the framework with the object runtime, once; true when all exist.
// Runs when the library loads, so the classes are there before anyone asks for them.
bool registerCocoaClasses();

} // namespace cocoa

extern "C" {
// Colour space names, found by name in the framework bundle like any constant of Cocoa.
COCOA_EXPORT extern const CFStringRef NSCalibratedRGBColorSpace;
COCOA_EXPORT extern const CFStringRef NSDeviceRGBColorSpace;
}
