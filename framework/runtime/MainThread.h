#pragma once

#include <Carbon/CarbonMemoryChecks.h>

#include <source_location>

namespace fw {

// The main thread is the process's first thread, where the program's event loop runs. The parts
// of the runtime that only it may touch check their callers in debug and sanitizer builds: a call
// from another thread ends the process with a message that names the part, its caller and the
// stack. Release builds check nothing.
class MainThread {
public:
#if !defined(NDEBUG) || CARBON_SANITIZED_BUILD
    static constexpr bool kChecked = true;
#else
    static constexpr bool kChecked = false;
#endif

    static bool isCurrent();

    // `what` names the part ("fw::ObjectStore"), `caller` the code that called it.
    static void require(const char* what, std::source_location caller)
    {
        if constexpr (kChecked) {
            if (!isCurrent())
                fail(what, caller);
        }
    }

private:
    [[noreturn]] static void fail(const char* what, std::source_location caller);
};

} // namespace fw
