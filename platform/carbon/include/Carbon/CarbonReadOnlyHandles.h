/*
 * Read-only handles, whose bytes a reader may keep using where they lie instead of copying them
 * (QuickTime's importers read their data this way). Ours, not a published interface.
 *
 * A read-only handle keeps its size and bytes: SetHandleSize, EmptyHandle, and PtrToXHand,
 * PtrAndHand or HandAndHand into it give memLockedErr, and nobody writes through its master
 * pointer. HandToHand still copies it, and the copy is an ordinary handle.
 *
 * A reader borrows a read-only handle's bytes and gives them back when done. While any reader
 * holds them, DisposeHandle refuses with memLockedErr and leaves the handle alone, so bytes a
 * reader holds are never freed under it; the maker disposes of the handle after the readers
 * are done (a QuickTime importer gives its data back when it closes or gets other data).
 *
 * Thread-safe, like every Memory Manager function; each records its result for MemError().
 */
#ifndef BRENVIK_CARBON_CARBONREADONLYHANDLES_H
#define BRENVIK_CARBON_CARBONREADONLYHANDLES_H

#include "MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A read-only handle over bytes that its maker keeps alive and unchanged until the handle is
   disposed of; they are not copied, and DisposeHandle frees nothing of them. NULL when it fails:
   paramErr for a negative count or no bytes, memFullErr. A count of 0 gives an empty handle. */
Handle CarbonNewLentHandle(const void* bytes, Size byteCount);

/* From now on the handle is read-only (for good). */
OSErr CarbonMakeHandleReadOnly(Handle h);

/* The bytes and size of a read-only handle, held for the caller until it gives them back
   (*bytes is NULL for an empty handle). paramErr for a handle that is not read-only. */
OSErr CarbonBorrowHandleBytes(Handle h, const void** bytes, Size* byteCount);
/* paramErr when nothing was borrowed. */
OSErr CarbonGiveBackHandleBytes(Handle h);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_CARBONREADONLYHANDLES_H */
