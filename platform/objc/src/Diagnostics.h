#pragma once

#include <new>

namespace objc
{

// Writes "objc: <function>: <problem>" as one line to standard error.
void reportError(const char* function, const char* problem) noexcept;

// Runs `body` for a C entry point: no exception leaves the runtime. Allocation failure (the only
// exception the runtime's own code raises) gives `fallback` after saying so.
template <typename T, typename Body>
T guarded(const char* function, T fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        reportError(function, "out of memory");
    } catch (...) {
        reportError(function, "unexpected failure");
    }
    return fallback;
}

} // namespace objc
