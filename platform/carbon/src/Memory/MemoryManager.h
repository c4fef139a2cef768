#pragma once

#include <Carbon/MacMemory.h>

#include <memory>
#include <mutex>
#include <unordered_map>

// Bookkeeping of every live pointer and handle, so that a stale or foreign one is refused
// instead of corrupting the heap. Every member returns an explicit OSErr.
class MemoryManager
{
public:
    static MemoryManager& instance();

    OSErr newPtr(Size size, bool clear, Ptr* out);
    OSErr disposePtr(Ptr p);
    OSErr ptrSize(Ptr p, Size* out);

    OSErr newHandle(Size size, bool clear, Handle* out);
    OSErr newEmptyHandle(Handle* out);
    // A read-only handle over bytes its maker keeps alive until it disposes of the handle.
    OSErr newLentHandle(const void* bytes, Size size, Handle* out);
    OSErr makeReadOnly(Handle h);
    // A read-only handle's block and size, which stay as they are until given back: the
    // handle cannot be disposed of meanwhile. paramErr for a handle that is not read-only.
    OSErr borrow(Handle h, const void** bytes, Size* size);
    OSErr giveBack(Handle h);
    OSErr disposeHandle(Handle h);
    OSErr handleSize(Handle h, Size* out);
    OSErr setHandleSize(Handle h, Size newSize);
    OSErr emptyHandle(Handle h);
    OSErr handleState(Handle h, SInt8* out);
    OSErr setHandleState(Handle h, SInt8 flags);
    // Appends bytes (which may lie inside the handle itself) to the end of the handle.
    OSErr append(Handle h, const void* bytes, Size count);
    // Replaces the handle's contents with a copy of the bytes.
    OSErr assign(Handle h, const void* bytes, Size count);
    OSErr duplicate(Handle h, Handle* out);

private:
    struct HandleRecord {
        Ptr master = nullptr; // first: a Handle is the address of this field
        Size size = 0;
        Size capacity = 0;
        SInt8 state = 0;
        bool lent = false;     // the block is the maker's: never freed here
        bool readOnly = false; // size and bytes no longer change
        long readers = 0;      // borrowers of a read-only handle's block
    };

    OSErr addHandle(Ptr master, Size size, bool lent, Handle* out);
    HandleRecord* findLocked(Handle h, OSErr* err);
    // Runs action(record) under the lock, or gives the handle's error.
    template <class Action> OSErr withRecord(Handle h, Action action);
    OSErr resizeLocked(HandleRecord& record, Size newSize);
    // Writes count bytes at `at`; the handle's size becomes at + count.
    OSErr storeLocked(HandleRecord& record, Size at, const void* bytes, Size count);

    std::mutex m_mutex;
    std::unordered_map<void*, Size> m_pointers;
    std::unordered_map<Handle, std::unique_ptr<HandleRecord>> m_handles;
};
