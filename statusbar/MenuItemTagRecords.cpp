#include "MenuItemTagRecords.h"

#include "CocoaBridge.h"
#include "PluginServices.h"
#include "TagRecordPool.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace MenuItemTagRecords {

namespace {

using CocoaBridge::sel;
using CocoaBridge::send;
using Lock = std::unique_lock<std::mutex>;

// Guards the pool, every record's fields, the tags this library sets on items and the closed
// items (see the header).
std::mutex s_mutex;

// Heap-allocated once and never destroyed: the records outlive every static destructor.
TagRecordPool& records()
{
    static auto* pool = new TagRecordPool;
    return *pool;
}

// Items whose record's owner closed, each held with one reference until it can go.
std::vector<id>& closedItems()
{
    static auto* items = new std::vector<id>;
    return *items;
}

// -tag and -setTag: autorelease nothing: no pool of their own.
NSInteger rawTag(id item)
{
    return send<NSInteger>(item, sel<"tag">());
}

void lockObject(FrameworkObject object)
{
    if (auto lock = PluginServices::service<LockObjectProc>(kServiceLockObject))
        lock(object);
}

void unlockObject(FrameworkObject object)
{
    if (object) {
        if (auto unlock = PluginServices::service<UnlockObjectProc>(kServiceUnlockObject))
            unlock(object);
    }
}

// The item's record, or null. The mutex is held.
MenuItemTagRecord* find(id item)
{
    if (!item)
        return nullptr;
    auto* record = reinterpret_cast<MenuItemTagRecord*>(rawTag(item));
    return records().isLive(record) ? record : nullptr;
}

// Takes the record off its item and gives it back. Its Tag, whose reference the caller gives up
// once the mutex is released, is returned.
FrameworkObject detach(id item, MenuItemTagRecord* record)
{
    send<void>(item, sel<"setTag:">(), NSInteger(0));
    const FrameworkObject tag = record->tag;
    records().giveBack(record);
    return tag;
}

bool heldByOthers(id item, uintptr_t ownReferences)
{
    return send<uintptr_t>(item, sel<"retainCount">()) > ownReferences;
}

// Gives up the records of closed items that only this library still holds. The mutex is held,
// and given up around each item's release; true when it was.
bool reclaim(Lock& lock)
{
    bool released = false;
    auto& items = closedItems();
    for (std::size_t i = 0; i < items.size();) {
        const id item = items[i];
        if (heldByOthers(item, 1)) {
            ++i;
            continue;
        }
        MenuItemTagRecord* record = find(item);
        const FrameworkObject tag = record ? detach(item, record) : nullptr;
        items.erase(items.begin() + std::ptrdiff_t(i));
        lock.unlock();
        unlockObject(tag);
        CocoaBridge::FreeNSObject(item);
        lock.lock();
        released = true;
    }
    return released;
}

// A new record on the item, its fields set before the item shows it. Null when memory runs out.
MenuItemTagRecord* attach(id item, FrameworkObject owner)
{
    MenuItemTagRecord* record = nullptr;
    try {
        record = records().take();
    } catch (...) {
        return nullptr;
    }
    record->owner = owner;
    send<void>(item, sel<"setTag:">(), reinterpret_cast<NSInteger>(record));
    return record;
}

// The item's record, attached first when it has none (records of closed items are given up
// before a new one is made). The mutex is held.
MenuItemTagRecord* findOrAttach(Lock& lock, id item, FrameworkObject owner)
{
    if (MenuItemTagRecord* record = find(item))
        return record;
    // Another thread may attach one while the mutex is given up.
    if (reclaim(lock)) {
        if (MenuItemTagRecord* record = find(item))
            return record;
    }
    return attach(item, owner);
}

} // namespace

int32_t idOf(id item)
{
    std::lock_guard lock(s_mutex);
    const MenuItemTagRecord* record = find(item);
    return record ? record->id : 0;
}

void setID(id item, FrameworkObject owner, int32_t value)
{
    if (!item)
        return;
    Lock lock(s_mutex);
    if (MenuItemTagRecord* record = findOrAttach(lock, item, owner))
        record->id = value;
}

// Taking a reference never comes back here, so it is taken under the mutex: the record's own
// reference keeps the Tag alive until then.
FrameworkObject tagOf(id item)
{
    std::lock_guard lock(s_mutex);
    const MenuItemTagRecord* record = find(item);
    if (!record || !record->tag)
        return nullptr;
    lockObject(record->tag);
    return record->tag;
}

void setTag(id item, FrameworkObject owner, FrameworkObject value)
{
    if (!item)
        return;
    FrameworkObject givenUp = value;
    {
        Lock lock(s_mutex);
        MenuItemTagRecord* record = value ? findOrAttach(lock, item, owner) : find(item);
        if (record) {
            // The new reference first: the same value again never loses its last one.
            if (value)
                lockObject(value);
            givenUp = record->tag;
            record->tag = value;
        } else {
            givenUp = nullptr;
        }
    }
    unlockObject(givenUp);
}

bool readChoice(id item, int32_t& itemID, FrameworkObject& owner)
{
    std::lock_guard lock(s_mutex);
    const MenuItemTagRecord* record = find(item);
    if (!record)
        return false;
    itemID = record->id;
    owner = record->owner;
    return true;
}

void ownerClosed(id item, FrameworkObject owner)
{
    FrameworkObject tag = nullptr;
    {
        Lock lock(s_mutex);
        MenuItemTagRecord* record = find(item);
        if (!record || record->owner != owner)
            return;
        // The usual case in a rebuilt menu: the closing object's reference, which it gives up
        // right after, is the item's last one, so the record goes now rather than after a wait
        // in the list.
        if (!heldByOthers(item, 1)) {
            tag = detach(item, record);
        } else {
            record->owner = nullptr;
            try {
                auto& items = closedItems();
                if (std::find(items.begin(), items.end(), item) == items.end()) {
                    items.push_back(item);
                    CocoaBridge::RetainNSObject(item);
                }
            } catch (...) {
                // Out of memory: the record just stays, as a record always may.
            }
        }
        reclaim(lock);
    }
    unlockObject(tag);
}

} // namespace MenuItemTagRecords
