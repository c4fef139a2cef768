/*
 * Defines a minimal window class that only stores a frame. The frame is set whole by
 * -setFrame:display:, or size-only by setStatusBarWindowSize, which keeps the origin.
 */
#include "NSStatusBarWindow.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"

namespace cocoa {

namespace {

struct WindowIvars {
    NSRect frame;
};

WindowIvars* ivars(id self)
{
    return ivarsOf<WindowIvars>(self, knownClass<"NSStatusBarWindow">());
}

// The display flag is ignored, and only the frame is stored.
void setFrame(id self, SEL, NSRect frame, BOOL)
{
    if (auto* v = ivars(self))
        v->frame = frame;
}

} // namespace

Class defineNSStatusBarWindow()
{
    return defineClass("NSStatusBarWindow", "NSObject", sizeof(WindowIvars),
                       {{"frame", toImp(getField<ivars, &WindowIvars::frame>), "{NSRect={NSPoint=dd}{NSSize=dd}}@:"},
                        {"setFrame:display:", toImp(setFrame),
                         "v@:{NSRect={NSPoint=dd}{NSSize=dd}}c"}});
}

id newStatusBarWindow()
{
    // The caller owns the returned instance.
    return class_createInstance(knownClass<"NSStatusBarWindow">(), 0);
}

void setStatusBarWindowSize(id window, NSSize size)
{
    if (auto* v = ivars(window))
        v->frame.size = size;
}

} // namespace cocoa
