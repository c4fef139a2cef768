/*
 * Process Manager: ExitToShell.
 */
#ifndef BRENVIK_CARBON_PROCESSES_H
#define BRENVIK_CARBON_PROCESSES_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Ends the process at once, from any thread: standard output and error are flushed, no exit
   handlers or static destructors run. The exit status is 1, since the program is abandoned
   rather than ended through its own shut-down. */
void ExitToShell(void) __attribute__((noreturn));

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_PROCESSES_H */
