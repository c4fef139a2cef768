#include "LiveBlockSet.h"

#include <mutex>

namespace fw {

namespace {

constexpr unsigned kInitialBits = 10;

} // namespace

LiveBlockSet::Table::Table(unsigned tableBits)
    : bits(tableBits), mask((std::size_t(1) << tableBits) - 1),
      slots(std::make_unique<std::atomic<const void*>[]>(mask + 1))
{
}

// Blocks are 16-byte aligned: the low bits say nothing; Fibonacci hashing spreads the rest.
std::size_t LiveBlockSet::Table::home(const void* block) const
{
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block) >> 4);
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

std::size_t LiveBlockSet::Table::find(const void* block) const
{
    std::size_t slot = home(block);
    for (const void* held; (held = slots[slot].load(std::memory_order_relaxed)) && held != block;)
        slot = (slot + 1) & mask;
    return slot;
}

LiveBlockSet::LiveBlockSet()
{
    m_tables.push_back(std::make_unique<Table>(kInitialBits));
    m_table.store(m_tables.back().get(), std::memory_order_release);
}

LiveBlockSet::~LiveBlockSet() = default;

void LiveBlockSet::beginChange()
{
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void LiveBlockSet::endChange()
{
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void LiveBlockSet::insert(const void* block)
{
    std::lock_guard lock(m_lock);
    Table* table = m_table.load(std::memory_order_relaxed);
    if ((m_count + 1) * 2 > table->mask + 1) {
        grow();
        table = m_table.load(std::memory_order_relaxed);
    }
    const std::size_t slot = table->find(block);
    if (table->slots[slot].load(std::memory_order_relaxed))
        return;
    beginChange();
    table->slots[slot].store(block, std::memory_order_relaxed);
    endChange();
    ++m_count;
}

// A table twice the size, filled before it is published; the old one stays for checks that
// still read it.
void LiveBlockSet::grow()
{
    const Table& old = *m_table.load(std::memory_order_relaxed);
    auto bigger = std::make_unique<Table>(old.bits + 1);
    for (std::size_t i = 0; i <= old.mask; ++i) {
        if (const void* block = old.slots[i].load(std::memory_order_relaxed))
            bigger->slots[bigger->find(block)].store(block, std::memory_order_relaxed);
    }
    beginChange();
    m_table.store(bigger.get(), std::memory_order_relaxed);
    endChange();
    m_tables.push_back(std::move(bigger));
}

void LiveBlockSet::erase(const void* block)
{
    std::lock_guard lock(m_lock);
    Table& table = *m_table.load(std::memory_order_relaxed);
    const std::size_t slot = table.find(block);
    if (!table.slots[slot].load(std::memory_order_relaxed))
        return;
    beginChange();
    removeAt(table, slot);
    endChange();
    --m_count;
}

// Linear probing without tombstones: the entries after the hole move back into it when their
// home allows, so that every run stays unbroken.
void LiveBlockSet::removeAt(Table& table, std::size_t hole)
{
    for (std::size_t next = (hole + 1) & table.mask;; next = (next + 1) & table.mask) {
        const void* moved = table.slots[next].load(std::memory_order_relaxed);
        if (!moved)
            break;
        const std::size_t home = table.home(moved);
        const bool homeInHole = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (homeInHole) {
            table.slots[hole].store(moved, std::memory_order_relaxed);
            hole = next;
        }
    }
    table.slots[hole].store(nullptr, std::memory_order_relaxed);
}

bool LiveBlockSet::contains(const void* block) const
{
    if (!block)
        return false;
    for (;;) {
        const uint64_t before = m_sequence.load(std::memory_order_acquire);
        if (before & 1)
            continue; // a change is running on another thread
        const Table& table = *m_table.load(std::memory_order_relaxed);
        // A check that overlaps a change may see a half-moved run: the bound keeps it finite,
        // the sequence throws its answer away.
        std::size_t slot = table.home(block);
        bool found = false;
        for (std::size_t probes = 0; probes <= table.mask; ++probes, slot = (slot + 1) & table.mask) {
            const void* held = table.slots[slot].load(std::memory_order_relaxed);
            if (held == block)
                found = true;
            if (!held || found)
                break;
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_sequence.load(std::memory_order_relaxed) == before)
            return found;
    }
}

std::size_t LiveBlockSet::size() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

} // namespace fw
