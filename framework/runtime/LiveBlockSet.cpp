#include "LiveBlockSet.h"

namespace fw {

namespace {

constexpr unsigned kInitialBits = 10;

} // namespace

LiveBlockSet::LiveBlockSet()
    : m_bits(kInitialBits), m_mask((std::size_t(1) << kInitialBits) - 1), m_slots(m_mask + 1)
{
}

// Blocks are 16-byte aligned: the low bits say nothing; Fibonacci hashing spreads the rest.
std::size_t LiveBlockSet::home(const void* block) const
{
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block) >> 4);
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
}

std::size_t LiveBlockSet::find(const void* block) const
{
    std::size_t slot = home(block);
    for (const void* held; (held = m_slots[slot]) && held != block;)
        slot = (slot + 1) & m_mask;
    return slot;
}

void LiveBlockSet::insert(const void* block)
{
    if ((m_count + 1) * 2 > m_mask + 1)
        grow();
    const std::size_t slot = find(block);
    if (m_slots[slot])
        return;
    m_slots[slot] = block;
    ++m_count;
}

void LiveBlockSet::grow()
{
    std::vector<const void*> old(std::size_t(2) << m_bits);
    old.swap(m_slots);
    ++m_bits;
    m_mask = m_slots.size() - 1;
    for (const void* block : old) {
        if (block)
            m_slots[find(block)] = block;
    }
}

void LiveBlockSet::erase(const void* block)
{
    const std::size_t slot = find(block);
    if (!m_slots[slot])
        return;
    removeAt(slot);
    --m_count;
}

// Linear probing without tombstones: the entries after the hole move back into it when their
// home allows, so that every run stays unbroken.
void LiveBlockSet::removeAt(std::size_t hole)
{
    for (std::size_t next = (hole + 1) & m_mask;; next = (next + 1) & m_mask) {
        const void* moved = m_slots[next];
        if (!moved)
            break;
        const std::size_t at = home(moved);
        const bool homeInHole = hole <= next ? (at <= hole || at > next) : (at <= hole && at > next);
        if (homeInHole) {
            m_slots[hole] = moved;
            hole = next;
        }
    }
    m_slots[hole] = nullptr;
}

bool LiveBlockSet::contains(const void* block) const
{
    return block && m_slots[find(block)] == block;
}

} // namespace fw
