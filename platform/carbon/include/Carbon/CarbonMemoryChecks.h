/*
 * Whether a memory or thread checker watches this process. Ours, not a published interface.
 *
 * A cache that hands freed memory out again hides a use after free, and a block that is a
 * mapping of its own hides a leak, from the tools that look for them. Every such cache and
 * mapping of the platform and the framework asks here first and stands aside while a tool
 * watches, so the tool sees every block come from malloc and go back to free.
 */
#ifndef BRENVIK_CARBON_CARBONMEMORYCHECKS_H
#define BRENVIK_CARBON_CARBONMEMORYCHECKS_H

#include "MacTypes.h"

/* CARBON_SANITIZED_BUILD is 1 in a build with AddressSanitizer, ThreadSanitizer or
   MemorySanitizer: GCC says so with __SANITIZE_*__, clang with __has_feature (which GCC 12 does
   not know). */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define CARBON_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(hwaddress_sanitizer)
#define CARBON_SANITIZED_BUILD 1
#endif
#endif
#ifndef CARBON_SANITIZED_BUILD
#define CARBON_SANITIZED_BUILD 0
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* True in a sanitizer build (CARBON_SANITIZED_BUILD) and in a run under valgrind's memcheck;
   the same answer for the whole run. Valgrind's profilers (callgrind, cachegrind) check nothing
   and get false: they measure the program as it runs. Any thread. */
Boolean CarbonMemoryIsChecked(void);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_CARBONMEMORYCHECKS_H */
