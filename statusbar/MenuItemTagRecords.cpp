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

// Guards the set of live records and the records' fields against readChoice() on other
// threads. Only the main thread changes them, so the main thread reads them without it.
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

MenuItemTagRecord* recordOfTag(NSInteger tag)
{
    auto* record = reinterpret_cast<MenuItemTagRecord*>(tag);
    return records().isLive(record) ? record : nullptr;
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
    if (auto unlock = PluginServices::service<UnlockObjectProc>(kServiceUnlockObject))
        unlock(object);
}

MenuItemTagRecord* find(id item);

void giveUp(MenuItemTagRecord* record)
{
    if (record->tag)
        unlockObject(record->tag);
    std::lock_guard lock(s_mutex);
    records().giveBack(record);
}

// Takes the record off its item and gives it up.
void detach(id item, MenuItemTagRecord* record)
{
    send<void>(item, sel<"setTag:">(), NSInteger(0));
    giveUp(record);
}

bool heldByOthers(id item, uintptr_t ownReferences)
{
    return send<uintptr_t>(item, sel<"retainCount">()) > ownReferences;
}

// Gives up the records of closed items that only this library still holds. Main thread.
void reclaim()
{
    auto& items = closedItems();
    for (auto it = items.begin(); it != items.end();) {
        const id item = *it;
        if (heldByOthers(item, 1)) {
            ++it;
            continue;
        }
        if (MenuItemTagRecord* record = find(item))
            detach(item, record);
        CocoaBridge::FreeNSObject(item);
        it = items.erase(it);
    }
}

// Main thread.
MenuItemTagRecord* find(id item)
{
    return item ? recordOfTag(rawTag(item)) : nullptr;
}

// A new record with its ID, filled in under the lock that other threads read it with.
MenuItemTagRecord* attach(id item, FrameworkObject owner, int32_t itemID = 0)
{
    if (!item)
        return nullptr;
    reclaim();
    MenuItemTagRecord* record = nullptr;
    try {
        std::lock_guard lock(s_mutex);
        record = records().take();
        record->owner = owner;
        record->id = itemID;
    } catch (...) {
        return nullptr;
    }
    send<void>(item, sel<"setTag:">(), reinterpret_cast<NSInteger>(record));
    return record;
}

} // namespace

int32_t idOf(id item)
{
    const MenuItemTagRecord* record = find(item);
    return record ? record->id : 0;
}

void setID(id item, FrameworkObject owner, int32_t value)
{
    if (!item)
        return;
    MenuItemTagRecord* record = find(item);
    if (!record) {
        attach(item, owner, value);
        return;
    }
    std::lock_guard lock(s_mutex);
    record->id = value;
}

FrameworkObject tagOf(id item)
{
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
    MenuItemTagRecord* record = find(item);
    if (record && record->tag) {
        unlockObject(record->tag);
        record->tag = nullptr;
    }
    if (!value)
        return;
    if (!record)
        record = attach(item, owner);
    if (!record)
        return;
    lockObject(value);
    record->tag = value;
}

bool readChoice(id item, int32_t& itemID, FrameworkObject& owner)
{
    const NSInteger tag = rawTag(item);
    std::lock_guard lock(s_mutex);
    const MenuItemTagRecord* record = recordOfTag(tag);
    if (!record)
        return false;
    itemID = record->id;
    owner = record->owner;
    return true;
}

void ownerClosed(id item, FrameworkObject owner)
{
    MenuItemTagRecord* record = find(item);
    if (!record || record->owner != owner)
        return;
    // The usual case in a rebuilt menu: the closing object's reference, which it gives up right
    // after, is the item's last one, so the record goes now rather than after a wait in the list.
    if (!heldByOthers(item, 1)) {
        detach(item, record);
        reclaim();
        return;
    }
    {
        std::lock_guard lock(s_mutex);
        record->owner = nullptr;
    }
    try {
        auto& items = closedItems();
        if (std::find(items.begin(), items.end(), item) == items.end()) {
            items.push_back(item);
            CocoaBridge::RetainNSObject(item);
        }
    } catch (...) {
        // Out of memory: the record just stays, as a record always may.
    }
    reclaim();
}

} // namespace MenuItemTagRecords
