// Thread Manager: GetCurrentThread.
#include <Carbon/Threads.h>

#include "Threads/ThreadIdentity.h"

// Writes this thread's Thread Manager id, fixed on its first request; a null out pointer gives
// paramErr.
extern "C" OSErr GetCurrentThread(ThreadID* currentThreadID)
{
    if (!currentThreadID)
        return paramErr;
    *currentThreadID = ThreadIdentity::currentId();
    return noErr;
}
