#pragma once

#include <Carbon/Threads.h>

// Thread Manager ids: the process's main thread is kApplicationThreadID, every other thread
// gets the next free id the first time it asks.
class ThreadIdentity
{
public:
    static bool isMainThread();
    static ThreadID currentId();
};
