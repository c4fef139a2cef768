#pragma once

#include "TraywickTypes.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Where the menu items' tag records live: blocks kept for the library's life whose records are
// reused once given back, so a menu rebuilt every tick allocates none, and a tag read from an
// item is known for a live record by its address alone. While a memory checker watches
// (CarbonMemoryIsChecked) every record is a block of its own, freed when it is given back, so
// that a record used after that is still caught. Not thread-safe: the caller locks.
class TagRecordPool {
public:
    TagRecordPool();

    // A zeroed record; throws std::bad_alloc when a new block cannot be made.
    MenuItemTagRecord* take();
    void giveBack(MenuItemTagRecord* record);
    bool isLive(const void* address) const;

private:
    struct Slot {
        MenuItemTagRecord record; // first: a record's address is its slot's
        Slot* nextFree;
        bool live;
    };

    // The block holding `address` and the slot that starts there, or {end, null}.
    std::pair<std::size_t, Slot*> slotAt(const void* address) const;

    std::size_t m_blockSlots; // 1 while a checker watches: nothing is reused
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    Slot* m_free = nullptr;
};
