#pragma once

#include <QuickTime/Movies.h>

#include <new>

namespace qtime {

// Runs the body of a C entry point that returns an error code: no C++ exception leaves it.
// Running out of memory gives memFullErr; anything else unforeseen internalQuickTimeError.
template <class Body> auto guardedCall(Body&& body) noexcept -> decltype(body())
{
    using R = decltype(body());
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return R(memFullErr);
    } catch (...) {
        return R(internalQuickTimeError);
    }
}

// The same for an entry point with another result: `fallback` when the body throws.
template <class R, class Body> R guardedValue(R fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

} // namespace qtime
