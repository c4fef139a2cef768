#pragma once

#include <objc/runtime.h>

namespace cocoa {

// NSStatusBar: +systemStatusBar, the one bar; it holds its items until -removeStatusItem:.
Class defineNSStatusBar();

} // namespace cocoa
