#pragma once

#include "Port.h"

#include "Carbon/QuickDraw.h"

#include <new>

namespace qd
{

// What QuickDraw keeps per thread: the current port (with its serial, so that a port disposed
// meanwhile, or a new one at the same address, is never taken for it), the current device and
// the result of the last call.
struct ThreadState {
    Port* port = nullptr;
    uint64_t serial = 0;
    GDHandle device = nullptr; // null: the main device
    OSErr error = noErr;
};

ThreadState& threadState();
GDHandle mainDevice();
void setError(OSErr error);
// The current port when it is still alive; otherwise null, and the thread forgets it.
Port* currentPort();
void setCurrentPort(Port* port, GDHandle device);
// currentPort(), with paramErr in QDError when there is none (noErr otherwise).
Port* requireCurrentPort();

// Runs the body of a C entry point: no exception leaves it. Running out of memory is
// memFullErr; anything else unforeseen is paramErr.
template <class Body> void guarded(Body&& body) noexcept
{
    try {
        body();
    } catch (const std::bad_alloc&) {
        setError(memFullErr);
    } catch (...) {
        setError(paramErr);
    }
}

template <class Result, class Body> Result guarded(Result fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        setError(memFullErr);
    } catch (...) {
        setError(paramErr);
    }
    return fallback;
}

} // namespace qd
