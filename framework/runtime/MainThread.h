#pragma once

#include <Carbon/CarbonMemoryChecks.h>

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace fw {

// Where a call came from. GCC 12's library has std::source_location only for GCC; clang (the
// fuzz build) gets the same from the compiler's builtins.
#if defined(__cpp_lib_source_location)
using CallSite = std::source_location;
#else
class CallSite {
public:
    static constexpr CallSite current(const char* file = __builtin_FILE(),
                                      const char* function = __builtin_FUNCTION(),
                                      unsigned line = __builtin_LINE())
    {
        return CallSite(file, function, line);
    }
    constexpr const char* file_name() const { return m_file; }
    constexpr const char* function_name() const { return m_function; }
    constexpr unsigned line() const { return m_line; }

private:
    constexpr CallSite(const char* file, const char* function, unsigned line)
        : m_file(file), m_function(function), m_line(line)
    {
    }
    const char* m_file;
    const char* m_function;
    unsigned m_line;
};
#endif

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
    static void require(const char* what, CallSite caller)
    {
        if constexpr (kChecked) {
            if (!isCurrent())
                fail(what, caller);
        }
    }

private:
    [[noreturn]] static void fail(const char* what, CallSite caller);
};

} // namespace fw
