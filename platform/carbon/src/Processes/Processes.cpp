// Process Manager: ExitToShell.
#include <Carbon/Processes.h>

#include <cstdio>
#include <unistd.h>

extern "C" void ExitToShell(void)
{
    std::fflush(nullptr);
    // _exit, not exit: the call may come from any thread while others still run, and static
    // destructors would pull their objects from under them.
    _exit(1);
}
