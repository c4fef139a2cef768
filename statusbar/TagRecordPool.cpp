/*
 * Hands out tag records from blocks of slots chained in a free list, and tells its own records by
 * their address. take pops a slot and adds a block when none is free. giveBack pushes the slot
 * back, or frees a one-slot block. slotAt maps an address to a slot.
 */
#include "TagRecordPool.h"

#include <Carbon/CarbonMemoryChecks.h>

#include <cstdint>

namespace {

constexpr std::size_t kBlockSlots = 64;

} // namespace

TagRecordPool::TagRecordPool() : m_blockSlots(CarbonMemoryIsChecked() ? 1 : kBlockSlots) {}

MenuItemTagRecord* TagRecordPool::take()
{
    if (!m_free) {
        // Reserving first means push_back cannot throw after the loop has linked the new slots
        // into m_free.
        m_blocks.reserve(m_blocks.size() + 1);
        auto block = std::make_unique<Slot[]>(m_blockSlots);
        // The slots are linked in reverse, so they are taken in address order from index 0.
        for (std::size_t i = m_blockSlots; i-- > 0;) {
            block[i].nextFree = m_free;
            m_free = &block[i];
        }
        m_blocks.push_back(std::move(block));
    }
    Slot* slot = m_free;
    m_free = slot->nextFree;
    slot->record = {};
    slot->nextFree = nullptr;
    slot->live = true;
    return &slot->record;
}

void TagRecordPool::giveBack(MenuItemTagRecord* record)
{
    const auto [block, slot] = slotAt(record);
    if (!slot || !slot->live)
        return;
    slot->live = false;
    if (m_blockSlots == 1) {
        // Under a checker the block is freed at once, so any later use of the record touches freed
        // memory.
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(block));
        return;
    }
    slot->nextFree = m_free;
    m_free = slot;
}

bool TagRecordPool::isLive(const void* address) const
{
    const Slot* slot = slotAt(address).second;
    return slot && slot->live;
}

// Any address other than a slot's start (a tag someone else set) is none.
std::pair<std::size_t, TagRecordPool::Slot*> TagRecordPool::slotAt(const void* address) const
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const auto start = reinterpret_cast<uintptr_t>(m_blocks[i].get());
        if (at < start || at >= start + m_blockSlots * sizeof(Slot))
            continue;
        // Blocks never overlap, so an address inside a block but off a slot start is no slot at
        // all. With S as sizeof(Slot), start + 2S is slot 2 and start + 2S + 4 is none.
        if ((at - start) % sizeof(Slot) != 0)
            break;
        return {i, &m_blocks[i][(at - start) / sizeof(Slot)]};
    }
    return {m_blocks.size(), nullptr};
}
