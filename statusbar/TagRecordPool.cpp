#include "TagRecordPool.h"

#include <cstdint>

MenuItemTagRecord* TagRecordPool::take()
{
    if (!m_free) {
        m_blocks.reserve(m_blocks.size() + 1);
        auto block = std::make_unique<Slot[]>(kBlockSlots);
        for (size_t i = kBlockSlots; i-- > 0;) {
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
    auto* slot = const_cast<Slot*>(slotAt(record));
    if (!slot || !slot->live)
        return;
    slot->live = false;
    slot->nextFree = m_free;
    m_free = slot;
}

bool TagRecordPool::isLive(const void* address) const
{
    const Slot* slot = slotAt(address);
    return slot && slot->live;
}

// The slot that starts at `address`, or null: any other value (a tag someone else set) is none.
const TagRecordPool::Slot* TagRecordPool::slotAt(const void* address) const
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const auto& block : m_blocks) {
        const auto start = reinterpret_cast<uintptr_t>(block.get());
        if (at < start || at >= start + kBlockSlots * sizeof(Slot))
            continue;
        return (at - start) % sizeof(Slot) == 0 ? &block[(at - start) / sizeof(Slot)] : nullptr;
    }
    return nullptr;
}
