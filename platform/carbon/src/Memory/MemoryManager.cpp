/*
 * Keeps a registry of every live pointer and handle, so each entry point can refuse a null, stale
 * or foreign one with an OSErr instead of touching the heap. Pointers map their address to their
 * size. Handles map the address of a heap-held HandleRecord's master field to that record, so a
 * caller's Handle stays the same while its block is resized or moved. Blocks come from
 * CarbonNewLargeBlock and its siblings, which need a block's capacity to resize or free it, so
 * each record keeps it. One mutex guards both maps; findLocked, resizeLocked, storeLocked and
 * every withRecord action run with it held.
 */
#include "Memory/MemoryManager.h"

#include "Carbon/CarbonLargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

constexpr SInt8 kLockedFlag = SInt8(0x80);
// setHandleState keeps only these top three bits: flags 0x85 are stored as 0x80.
constexpr SInt8 kStateMask = SInt8(0xE0); // locked, purgeable, resource

} // namespace

MemoryManager& MemoryManager::instance()
{
    // Never destroyed: blocks may be disposed of by static destructors of other libraries.
    static MemoryManager* manager = new MemoryManager;
    return *manager;
}

// A negative size is memFullErr, not paramErr. The block is made before the lock is taken, and it
// is freed again if it cannot be registered.
OSErr MemoryManager::newPtr(Size size, bool clear, Ptr* out)
{
    *out = nullptr;
    if (size < 0)
        return memFullErr;
    void* block = CarbonNewLargeBlock(size, clear);
    if (!block)
        return memFullErr;
    try {
        std::lock_guard lock(m_mutex);
        // disposePtr erases an address before freeing its block, so an address the allocator hands
        // out again is never still present in the map.
        m_pointers.emplace(block, size);
    } catch (...) {
        CarbonDisposeLargeBlock(block, size);
        return memFullErr;
    }
    *out = static_cast<Ptr>(block);
    return noErr;
}

OSErr MemoryManager::disposePtr(Ptr p)
{
    if (!p)
        return nilHandleErr;
    // The size is read and the entry erased under the lock, but the block is freed after the lock
    // is released. The size tells CarbonDisposeLargeBlock which kind of block it is.
    Size size = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_pointers.find(p);
        if (it == m_pointers.end())
            return memWZErr;
        size = it->second;
        m_pointers.erase(it);
    }
    CarbonDisposeLargeBlock(p, size);
    return noErr;
}

OSErr MemoryManager::ptrSize(Ptr p, Size* out)
{
    *out = 0;
    if (!p)
        return nilHandleErr;
    std::lock_guard lock(m_mutex);
    const auto it = m_pointers.find(p);
    if (it == m_pointers.end())
        return memWZErr;
    *out = it->second;
    return noErr;
}

// The record lives behind a unique_ptr, so its address, and with it &record->master (the Handle),
// stays fixed for the record's whole life. Size and capacity start equal, and a lent record starts
// read-only. Any exception is memFullErr, and *out is left as the caller set it.
OSErr MemoryManager::addHandle(Ptr master, Size size, bool lent, Handle* out)
{
    try {
        auto record = std::make_unique<HandleRecord>();
        record->master = master;
        record->size = record->capacity = size;
        record->lent = record->readOnly = lent;
        const Handle h = &record->master;
        std::lock_guard lock(m_mutex);
        m_handles.emplace(h, std::move(record));
        *out = h;
        return noErr;
    } catch (...) {
        return memFullErr;
    }
}

OSErr MemoryManager::newHandle(Size size, bool clear, Handle* out)
{
    *out = nullptr;
    if (size < 0)
        return memFullErr;
    const Ptr block = static_cast<Ptr>(CarbonNewLargeBlock(size, clear));
    if (!block)
        return memFullErr;
    const OSErr err = addHandle(block, size, false, out);
    if (err != noErr)
        CarbonDisposeLargeBlock(block, size);
    return err;
}

OSErr MemoryManager::newEmptyHandle(Handle* out)
{
    *out = nullptr;
    return addHandle(nullptr, 0, false, out);
}

OSErr MemoryManager::newLentHandle(const void* bytes, Size size, Handle* out)
{
    *out = nullptr;
    if (size < 0 || (size > 0 && !bytes))
        return paramErr;
    // Read-only: nothing is ever written through this master pointer.
    const Ptr master = size > 0 ? static_cast<Ptr>(const_cast<void*>(bytes)) : nullptr;
    return addHandle(master, size, true, out);
}

OSErr MemoryManager::makeReadOnly(Handle h)
{
    return withRecord(h, [](HandleRecord& record) {
        record.readOnly = true;
        return noErr;
    });
}

OSErr MemoryManager::borrow(Handle h, const void** bytes, Size* size)
{
    *bytes = nullptr;
    *size = 0;
    return withRecord(h, [&](HandleRecord& record) {
        if (!record.readOnly)
            return OSErr(paramErr);
        // While readers is above zero, disposeHandle refuses with memLockedErr, and readOnly
        // blocks every resize, so the pointer and size given out stay valid.
        ++record.readers;
        *bytes = record.master;
        *size = record.size;
        return OSErr(noErr);
    });
}

OSErr MemoryManager::giveBack(Handle h)
{
    return withRecord(h, [](HandleRecord& record) {
        // Giving back more than was borrowed is refused, so the count never goes below zero.
        if (record.readers == 0)
            return OSErr(paramErr);
        --record.readers;
        return OSErr(noErr);
    });
}

OSErr MemoryManager::disposeHandle(Handle h)
{
    if (!h)
        return nilHandleErr;
    std::unique_ptr<HandleRecord> record;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_handles.find(h);
        if (it == m_handles.end())
            return memWZErr;
        // A handle with borrowers is refused and stays registered.
        if (it->second->readers > 0)
            return memLockedErr;
        record = std::move(it->second);
        m_handles.erase(it);
    }
    // A lent block belongs to its maker and is not freed. Capacity rather than size is passed,
    // because after a locked shrink the block is still `capacity` bytes long. Freeing happens
    // outside the lock.
    if (!record->lent)
        CarbonDisposeLargeBlock(record->master, record->capacity);
    return noErr;
}

// The caller must hold m_mutex. A null handle is nilHandleErr, and an unregistered one is
// memWZErr.
MemoryManager::HandleRecord* MemoryManager::findLocked(Handle h, OSErr* err)
{
    if (!h) {
        *err = nilHandleErr;
        return nullptr;
    }
    const auto it = m_handles.find(h);
    if (it == m_handles.end()) {
        *err = memWZErr;
        return nullptr;
    }
    *err = noErr;
    return it->second.get();
}

template <class Action> OSErr MemoryManager::withRecord(Handle h, Action action)
{
    std::lock_guard lock(m_mutex);
    OSErr err;
    HandleRecord* record = findLocked(h, &err);
    // The action's result is converted to OSErr so that lambdas returning a bare noErr fit as
    // well.
    return record ? OSErr(action(*record)) : err;
}

OSErr MemoryManager::handleSize(Handle h, Size* out)
{
    *out = 0;
    return withRecord(h, [&](HandleRecord& record) {
        *out = record.size;
        return noErr;
    });
}

// Negative sizes are memFullErr and read-only handles memLockedErr. A locked handle with a block
// cannot move, so it changes size only within its capacity: with capacity 100, resizing to 40
// keeps capacity 100, then 80 succeeds and 120 fails. Otherwise the block is resized to exactly
// newSize, possibly moving, and capacity follows. A locked but empty handle gets a new block.
OSErr MemoryManager::resizeLocked(HandleRecord& record, Size newSize)
{
    if (newSize < 0)
        return memFullErr;
    const bool locked = record.state & kLockedFlag;
    if (record.readOnly)
        return memLockedErr;
    if (record.master && locked) {
        if (newSize > record.capacity)
            return memLockedErr;
        record.size = newSize;
        return noErr;
    }
    void* block = CarbonResizeLargeBlock(record.master, record.capacity, newSize);
    if (!block)
        return memFullErr;
    record.master = static_cast<Ptr>(block);
    record.size = record.capacity = newSize;
    return noErr;
}

OSErr MemoryManager::storeLocked(HandleRecord& record, Size at, const void* bytes, Size count)
{
    if (count < 0 || (count > 0 && !bytes))
        return paramErr;
    // `at` is 0 or the current size, so it is never negative and only the sum can overflow.
    if (count > std::numeric_limits<Size>::max() - at)
        return memFullErr;
    // Bytes from inside this very handle are copied first: resizing may move or cut them.
    const char* source = static_cast<const char*>(bytes);
    std::vector<char> copy;
    // Bytes inside the handle's own block are copied out first. assign may shrink the block and
    // either path may move it; assigning the second half of a handle onto itself would otherwise
    // read freed or moved memory.
    if (record.master && source >= record.master && source < record.master + record.size) {
        try {
            copy.assign(source, source + count);
        } catch (...) {
            return memFullErr;
        }
        source = copy.data();
    }
    const OSErr err = resizeLocked(record, at + count);
    // When resizing fails, no field of the record has changed, so the handle keeps its old size
    // and bytes.
    if (err == noErr && count > 0)
        std::memcpy(record.master + at, source, size_t(count));
    return err;
}

OSErr MemoryManager::setHandleSize(Handle h, Size newSize)
{
    return withRecord(h, [&](HandleRecord& record) { return resizeLocked(record, newSize); });
}

OSErr MemoryManager::emptyHandle(Handle h)
{
    return withRecord(h, [&](HandleRecord& record) {
        // The record stays registered with a null master, so the handle remains valid and can grow
        // again later.
        if ((record.state & kLockedFlag) || record.readOnly)
            return OSErr(memLockedErr);
        CarbonDisposeLargeBlock(record.master, record.capacity);
        record.master = nullptr;
        record.size = record.capacity = 0;
        return OSErr(noErr);
    });
}

OSErr MemoryManager::handleState(Handle h, SInt8* out)
{
    *out = 0;
    return withRecord(h, [&](HandleRecord& record) {
        *out = record.state;
        return noErr;
    });
}

OSErr MemoryManager::setHandleState(Handle h, SInt8 flags)
{
    return withRecord(h, [&](HandleRecord& record) {
        record.state = SInt8(flags & kStateMask);
        return noErr;
    });
}

OSErr MemoryManager::append(Handle h, const void* bytes, Size count)
{
    return withRecord(
        h, [&](HandleRecord& record) { return storeLocked(record, record.size, bytes, count); });
}

OSErr MemoryManager::assign(Handle h, const void* bytes, Size count)
{
    return withRecord(h,
                      [&](HandleRecord& record) { return storeLocked(record, 0, bytes, count); });
}

OSErr MemoryManager::duplicate(Handle h, Handle* out)
{
    *out = nullptr;
    Size size = 0;
    // The size is read and the copy allocated without holding the lock, and the lock is taken
    // again only to copy, so the source can change in between.
    OSErr err = handleSize(h, &size);
    if (err != noErr)
        return err;
    Handle copy = nullptr;
    err = newHandle(size, false, &copy);
    if (err != noErr)
        return err;
    {
        std::lock_guard lock(m_mutex);
        HandleRecord* source = findLocked(h, &err);
        // The source may have been disposed of or resized by another thread meanwhile.
        if (source && source->size == size) {
            if (size > 0)
                std::memcpy(*copy, source->master, size_t(size));
        } else if (source) {
            err = memWZErr;
        }
    }
    if (err != noErr) {
        // disposeHandle takes the lock itself, so it is called only after the block above has
        // released it.
        disposeHandle(copy);
        return err;
    }
    *out = copy;
    return noErr;
}
