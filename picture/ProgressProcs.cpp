/*
 * Turns ICM progress messages into host events on the object. The open, update-percent and close
 * messages each call their handler when one exists, and a true percent answer becomes the caller's
 * cancel value. The current graphics port and device are saved before and restored after the yield
 * and the handler. fetchHandlers fills the three handler slots from the slots of the registered
 * events.
 */
#include "ProgressProcs.h"

#include "HostServices.h"

#include <Carbon/QuickDraw.h>

OSErr raiseProgress(FrameworkObject object, const ProgressState& state, short message, Fixed completeness,
                    OSErr cancelAnswer)
{
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    // Only mode 3 yields to the framework; mode 2 raises the events without yielding.
    if (*state.mode == kProgressEventsAndYield)
        HostServices::yieldToFramework();
    OSErr answer = noErr;
    switch (message) {
    case codecProgressOpen:
        if (void* handler = state.handlers[0])
            reinterpret_cast<void (*)(FrameworkObject)>(handler)(object);
        break;
    case codecProgressUpdatePercent:
        // Only the low byte of a Boolean result counts.
        if (void* handler = state.handlers[1]) {
            // Fixed 16.16 becomes a fraction, so 0x8000 gives 0.5.
            if (reinterpret_cast<uint8_t (*)(FrameworkObject, double)>(handler)(object, completeness / 65536.0) != 0)
                answer = cancelAnswer;
        }
        break;
    case codecProgressClose:
        if (void* handler = state.handlers[2])
            reinterpret_cast<void (*)(FrameworkObject)>(handler)(object);
        break;
    default:
        break;
    }
    SetGWorld(port, device);
    return answer;
}

void ProgressEvents::fetchHandlers(FrameworkObject self, void** handlers) const
{
    for (int i = 0; i < 3; ++i)
        handlers[i] = HostServices::eventInstance(self, records[i].eventSlot);
}
