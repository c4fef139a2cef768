#pragma once

#include "TraywickTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

// Where the menu items' tag records live: blocks kept for the library's life whose records are
// reused once given back, so a menu rebuilt every tick allocates none, and a tag read from an
// item is known for a live record by its address alone. Not thread-safe: the caller locks.
class TagRecordPool {
public:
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
    static constexpr size_t kBlockSlots = 64;

    const Slot* slotAt(const void* address) const;

    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    Slot* m_free = nullptr;
};
