/*
 * Handles over bytes that already lie in memory, for a caller that must hand an interface a
 * Handle (a QuickTime data reference) and has no other reason to copy the bytes into one. Ours,
 * not a published interface.
 *
 * The maker keeps the bytes alive and unchanged until it disposes of the handle, and nobody
 * writes into them through the master pointer. Otherwise the handle is an ordinary one that the
 * Memory Manager knows: GetHandleSize gives its size, HandToHand copies it. The Memory Manager
 * never writes, moves or frees the maker's bytes: a call that changes the handle's size or
 * contents (SetHandleSize, PtrToXHand, PtrAndHand, HandAndHand) first gives it a block of its
 * own, and gives memLockedErr while the handle is locked; EmptyHandle and DisposeHandle only
 * forget the bytes. Thread-safe, like every Memory Manager function.
 */
#ifndef BRENVIK_CARBON_CARBONLENTHANDLES_H
#define BRENVIK_CARBON_CARBONLENTHANDLES_H

#include "MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* NULL when it fails; MemError() gives paramErr for a negative count or no bytes, or memFullErr.
   A count of 0 gives an empty handle (no block). */
Handle CarbonNewLentHandle(const void* bytes, Size byteCount);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_CARBONLENTHANDLES_H */
