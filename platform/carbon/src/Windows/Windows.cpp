// Windows as offscreen ports: the C entry points.
#include "Carbon/MacWindows.h"

#include <mutex>
#include <new>
#include <unordered_set>

// A window is only its offscreen port. The record owns the GWorld, and DisposeWindow frees both.
struct OpaqueWindowPtr {
    GWorldPtr port = nullptr;
};

namespace {

std::mutex windowsMutex;

std::unordered_set<WindowRef>& windows()
{
    // The set of live windows is allocated and never freed, so it outlives other static objects.
    // windowsMutex guards it.
    static auto* live = new std::unordered_set<WindowRef>;
    return *live;
}

} // namespace

extern "C" {

OSStatus CreateNewWindow(WindowClass, WindowAttributes, const Rect* contentBounds, WindowRef* outWindow)
{
    if (!outWindow || !contentBounds)
        return paramErr;
    *outWindow = nullptr;
    // Only the size of contentBounds is used. For example, top 10, left 20, bottom 110, right 220
    // becomes a port rect of 0, 0, 100, 200.
    const Rect bounds = {0, 0, short(contentBounds->bottom - contentBounds->top),
                         short(contentBounds->right - contentBounds->left)};
    if (bounds.bottom <= 0 || bounds.right <= 0)
        return paramErr;
    GWorldPtr port = nullptr;
    if (const QDErr error = NewGWorld(&port, 32, &bounds, nullptr, nullptr, 0); error != noErr)
        return error;
    auto* window = new (std::nothrow) OpaqueWindowPtr{port};
    if (!window) {
        DisposeGWorld(port);
        return memFullErr;
    }
    // If the set cannot grow, the port and the record are freed and *outWindow stays null.
    try {
        std::lock_guard lock(windowsMutex);
        windows().insert(window);
    } catch (...) {
        DisposeGWorld(port);
        delete window;
        return memFullErr;
    }
    *outWindow = window;
    return noErr;
}

void DisposeWindow(WindowRef window)
{
    {
        std::lock_guard lock(windowsMutex);
        // Erasing under the lock first means a second dispose of the same window, or an unknown
        // pointer, finds nothing and returns.
        if (windows().erase(window) == 0)
            return;
    }
    DisposeGWorld(window->port);
    delete window;
}

CGrafPtr GetWindowPort(WindowRef window)
{
    std::lock_guard lock(windowsMutex);
    const auto it = windows().find(window);
    // Null for any window that is not in the live set.
    return it == windows().end() ? nullptr : (*it)->port;
}

} // extern "C"
