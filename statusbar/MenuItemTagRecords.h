#pragma once

#include "TraywickTypes.h"

// The MenuItemTagRecords that hang on NSMenuItems as their tags. Only tags that this library
// made are read as records: a tag that anyone else set means no record. A record stays on its
// item while the item lives; once the object that made it has closed and nobody but this
// library holds the item any more, the record (with its Tag reference) is given up, so a
// program that rebuilds its menu every few seconds does not pile them up.
//
// Any thread may call every function here: one mutex guards the records, the tags this library
// sets on items and the list of closed items, and a choice reads the item's tag and its record
// under it, so it never pairs one item's tag with a record since handed to another item. The
// framework is called (LockObject, UnlockObject) and an item released only outside that mutex:
// a Tag's last reference may close a menu item, which comes back here.
namespace MenuItemTagRecords {

// The record's ID; 0 without a record.
int32_t idOf(id item);
// Sets the ID, first attaching a new record made through `owner` when the item has none.
void setID(id item, FrameworkObject owner, int32_t value);
// The Tag value with one new reference for the caller (LockObject), or null.
FrameworkObject tagOf(id item);
// Replaces the Tag value: the new one's reference is taken, then the old one's given up. A null
// value on an item without a record stores nothing.
void setTag(id item, FrameworkObject owner, FrameworkObject value);
// `owner` closed: no choice of the item reaches it any more.
void ownerClosed(id item, FrameworkObject owner);

// Copies a record's ID and owner for a choice of the item; false without one.
bool readChoice(id item, int32_t& itemID, FrameworkObject& owner);

} // namespace MenuItemTagRecords
