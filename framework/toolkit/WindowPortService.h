#pragma once

#include "PluginSDK.h"

namespace fw
{

// The framework service "GetWindowHandle" (PluginSDK.h): the Carbon WindowRef of a framework
// window, made on the first request with the window's content size and shown in the window
// below its controls (WindowPortView); the same WindowRef for every later request while the
// window is open. Null for null, a dead or closed window, or something that is no window.
// Never throws. Main thread.
class WindowPortService
{
public:
    static void* windowHandle(FrameworkObject window) noexcept;
    // Adds the service to the service registry; calling it again does nothing.
    static void install();
};

} // namespace fw
