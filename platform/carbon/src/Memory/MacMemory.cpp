// The Memory Manager's C entry points: each records its result for MemError().
#include <Carbon/CarbonReadOnlyHandles.h>
#include <Carbon/MacMemory.h>

#include "Memory/MemoryManager.h"

#include <cstring>

namespace
{

// Kept per thread, so MemError reports only the calling thread's last call.
thread_local OSErr lastError = noErr;

// Returns its argument so that a caller can record a result and return it in one expression.
OSErr record(OSErr err)
{
    lastError = err;
    return err;
}

MemoryManager& manager()
{
    return MemoryManager::instance();
}

constexpr SInt8 kLockedFlag = SInt8(0x80);

Ptr newPtr(Size byteCount, bool clear)
{
    Ptr p = nullptr;
    record(manager().newPtr(byteCount, clear, &p));
    return p;
}

Handle newHandle(Size byteCount, bool clear)
{
    Handle h = nullptr;
    record(manager().newHandle(byteCount, clear, &h));
    return h;
}

// Reads the state and writes it back with only the lock bit changed, so the other flag bits
// survive. The read and the write each take the manager's lock separately, and MemError shows the
// first error met.
void changeLock(Handle h, bool locked)
{
    SInt8 state = 0;
    OSErr err = manager().handleState(h, &state);
    if (err == noErr)
        err = manager().setHandleState(h, locked ? SInt8(state | kLockedFlag)
                                                 : SInt8(state & ~kLockedFlag));
    record(err);
}

} // namespace

extern "C" {

OSErr MemError(void)
{
    return lastError;
}

Ptr NewPtr(Size byteCount)
{
    return newPtr(byteCount, false);
}

Ptr NewPtrClear(Size byteCount)
{
    return newPtr(byteCount, true);
}

void DisposePtr(Ptr p)
{
    record(manager().disposePtr(p));
}

Size GetPtrSize(Ptr p)
{
    Size size = 0;
    record(manager().ptrSize(p, &size));
    return size;
}

Handle NewHandle(Size byteCount)
{
    return newHandle(byteCount, false);
}

Handle NewHandleClear(Size byteCount)
{
    return newHandle(byteCount, true);
}

Handle NewEmptyHandle(void)
{
    Handle h = nullptr;
    record(manager().newEmptyHandle(&h));
    return h;
}

Handle CarbonNewLentHandle(const void* bytes, Size byteCount)
{
    Handle h = nullptr;
    record(manager().newLentHandle(bytes, byteCount, &h));
    return h;
}

OSErr CarbonMakeHandleReadOnly(Handle h)
{
    return record(manager().makeReadOnly(h));
}

OSErr CarbonBorrowHandleBytes(Handle h, const void** bytes, Size* byteCount)
{
    if (!bytes || !byteCount)
        return record(paramErr);
    return record(manager().borrow(h, bytes, byteCount));
}

OSErr CarbonGiveBackHandleBytes(Handle h)
{
    return record(manager().giveBack(h));
}

void DisposeHandle(Handle h)
{
    record(manager().disposeHandle(h));
}

Size GetHandleSize(Handle h)
{
    Size size = 0;
    record(manager().handleSize(h, &size));
    return size;
}

void SetHandleSize(Handle h, Size newSize)
{
    record(manager().setHandleSize(h, newSize));
}

void EmptyHandle(Handle h)
{
    record(manager().emptyHandle(h));
}

void HLock(Handle h)
{
    changeLock(h, true);
}

void HUnlock(Handle h)
{
    changeLock(h, false);
}

// Behaves exactly as HLock: no block is moved.
void HLockHi(Handle h)
{
    changeLock(h, true);
}

SInt8 HGetState(Handle h)
{
    SInt8 state = 0;
    record(manager().handleState(h, &state));
    return state;
}

void HSetState(Handle h, SInt8 flags)
{
    record(manager().setHandleState(h, flags));
}

// Nothing is moved; reading the state only checks the handle, so MemError reports nilHandleErr or
// memWZErr for a bad one.
void MoveHHi(Handle h)
{
    SInt8 state = 0;
    record(manager().handleState(h, &state));
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, long size)
{
    // After bad arguments *dstHndl is left untouched; otherwise it stays null until the copy has
    // succeeded.
    if (!dstHndl || size < 0 || (size > 0 && !srcPtr))
        return record(paramErr);
    *dstHndl = nullptr;
    Handle h = nullptr;
    OSErr err = manager().newHandle(size, false, &h);
    if (err != noErr)
        return record(err);
    if (size > 0)
        std::memcpy(*h, srcPtr, size_t(size));
    *dstHndl = h;
    return record(noErr);
}

OSErr PtrToXHand(const void* srcPtr, Handle dstHndl, long size)
{
    // The handle's contents are replaced by the bytes, and its size becomes `size`.
    return record(manager().assign(dstHndl, srcPtr, size));
}

OSErr HandToHand(Handle* theHndl)
{
    if (!theHndl)
        return record(paramErr);
    Handle copy = nullptr;
    // On failure *theHndl still names the original handle; on success it names a new handle, and
    // the original stays alive as a separate handle.
    OSErr err = manager().duplicate(*theHndl, &copy);
    if (err == noErr)
        *theHndl = copy;
    return record(err);
}

OSErr PtrAndHand(const void* ptr1, Handle hand2, long size)
{
    return record(manager().append(hand2, ptr1, size));
}

OSErr HandAndHand(Handle hand1, Handle hand2)
{
    Size size = 0;
    OSErr err = manager().handleSize(hand1, &size);
    if (err != noErr)
        return record(err);
    // An empty hand1 may have a null master pointer, so null goes with a zero count. hand1 and
    // hand2 may be the same handle, because append copies bytes that lie inside the handle before
    // resizing it.
    return record(manager().append(hand2, size > 0 ? *hand1 : nullptr, size));
}

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount)
{
    // memmove allows overlapping ranges. A count of zero or less, or a null pointer, copies
    // nothing but still records noErr.
    if (byteCount > 0 && srcPtr && destPtr)
        std::memmove(destPtr, srcPtr, size_t(byteCount));
    record(noErr);
}

void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount)
{
    BlockMove(srcPtr, destPtr, byteCount);
}

// Like BlockMove, a count of zero or less or a null pointer does nothing and still records noErr.
void BlockZero(void* destPtr, Size byteCount)
{
    if (byteCount > 0 && destPtr)
        std::memset(destPtr, 0, size_t(byteCount));
    record(noErr);
}

} // extern "C"
