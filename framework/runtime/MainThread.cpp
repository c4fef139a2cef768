/*
 * Checks the calling thread through the Carbon thread manager and stops the process when the check
 * fails. The failure prints the part and its caller, then a stack trace, and then aborts.
 */
#include "MainThread.h"

#include <Carbon/Threads.h>

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>

#if CARBON_SANITIZED_BUILD
#include <sanitizer/common_interface_defs.h>
#endif

namespace fw {

bool MainThread::isCurrent()
{
    ThreadID current = kNoThreadID;
    // A failed lookup counts as another thread, so the check then fails.
    return GetCurrentThread(&current) == noErr && current == kApplicationThreadID;
}

void MainThread::fail(const char* what, CallSite caller)
{
    std::fprintf(stderr,
                 "%s is main-thread only, and was called on another thread by %s (%s:%u)\n",
                 what, caller.function_name(), caller.file_name(), unsigned(caller.line()));
#if CARBON_SANITIZED_BUILD
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    // Up to 64 frames are written to file descriptor 2 (standard error).
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
    std::abort();
}

} // namespace fw
