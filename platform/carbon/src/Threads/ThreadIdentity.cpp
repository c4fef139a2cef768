#include "Threads/ThreadIdentity.h"

#include <atomic>
#include <unistd.h>

bool ThreadIdentity::isMainThread()
{
    // The main thread's id is the process id, whichever thread loaded this library.
    return gettid() == getpid();
}

ThreadID ThreadIdentity::currentId()
{
    static std::atomic<ThreadID> nextId{kApplicationThreadID + 1};
    thread_local const ThreadID id = isMainThread() ? ThreadID(kApplicationThreadID) : nextId++;
    return id;
}
