/*
 * Thread Manager: thread ids. The process's main thread (the one the program started on) is
 * kApplicationThreadID; every other thread gets its own id, above it, for its whole life.
 */
#ifndef BRENVIK_CARBON_THREADS_H
#define BRENVIK_CARBON_THREADS_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned long ThreadID;

enum { kNoThreadID = 0, kCurrentThreadID = 1, kApplicationThreadID = 2 };

/* paramErr for NULL. */
OSErr GetCurrentThread(ThreadID* currentThreadID);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_THREADS_H */
