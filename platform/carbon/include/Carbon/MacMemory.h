/*
 * Memory Manager: pointers and relocatable handles, with the published names. A Handle is a
 * pointer to a master pointer; its size is kept by the manager. MemError() reports the result of
 * the last call on the calling thread. Every function is thread-safe.
 *
 * Blocks are 16-byte aligned; new blocks of NewPtr and NewHandle are not cleared. The manager
 * knows every live pointer and handle: disposing of one twice, or passing one it never made,
 * does nothing and sets memWZErr (nilHandleErr for NULL) instead of corrupting memory.
 * A negative size gives memFullErr.
 *
 * A locked handle's block never moves: SetHandleSize may shrink it, but growing it beyond the
 * size it was last allocated with gives memLockedErr and leaves it unchanged. An unlocked
 * handle's block may move whenever its size changes.
 */
#ifndef BRENVIK_MACMEMORY_H
#define BRENVIK_MACMEMORY_H

#include "MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

OSErr MemError(void);

Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
Handle NewEmptyHandle(void);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size newSize); /* MemError() tells whether it worked */
void EmptyHandle(Handle h);
void HLock(Handle h);
void HUnlock(Handle h);
void HLockHi(Handle h);
SInt8 HGetState(Handle h);
void HSetState(Handle h, SInt8 flags);
void MoveHHi(Handle h);
OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, long size);
OSErr PtrToXHand(const void* srcPtr, Handle dstHndl, long size);
OSErr HandToHand(Handle* theHndl);
OSErr PtrAndHand(const void* ptr1, Handle hand2, long size);
OSErr HandAndHand(Handle hand1, Handle hand2);
void BlockMove(const void* srcPtr, void* destPtr, Size byteCount);
void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount);
void BlockZero(void* destPtr, Size byteCount);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_MACMEMORY_H */
