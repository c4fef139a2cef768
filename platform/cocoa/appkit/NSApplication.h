#pragma once

#include "CocoaTypes.h"

namespace cocoa {

// NSApplication: +sharedApplication gives the one application object (also NSApp). The Qt
// application object of the process belongs to the program's framework, not to this class.
Class defineNSApplication();

} // namespace cocoa

extern "C" {
COCOA_EXPORT extern id NSApp;
// Makes Cocoa usable from a program that is not a Cocoa application; YES.
COCOA_EXPORT BOOL NSApplicationLoad(void);
}
