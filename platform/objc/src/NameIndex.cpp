/*
 * A lock-free map from NUL-terminated names to pointers, filled under the owner's lock. Entries
 * are boxed and kept in m_entries, so tables hold only pointers to them and a grown table can be
 * rebuilt from m_entries alone. Tables are open-addressed with linear probing and never more than
 * half full. Readers reach the current table through m_current, and each table is fully filled
 * before it is published there. Lookups by C string first try a per-address slot of m_recent, then
 * walk the table.
 */
#include "NameIndex.h"

#include <bit>
#include <cstring>

namespace objc
{

namespace
{

constexpr uint64_t kHashMultiplier = 0x9e3779b97f4a7c15ull;
constexpr size_t kFirstCapacity = 256;

// Eight bytes at a time, then mixed so that the low bits, which pick the slot, depend on all.
uint64_t hashBytes(const char* bytes, size_t length)
{
    // Seeding with the length makes names of different lengths hash apart even when their bytes
    // agree, such as a prefix padded with zero bytes.
    uint64_t hash = length * kHashMultiplier;
    for (; length >= sizeof(uint64_t); bytes += sizeof(uint64_t), length -= sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        hash = (hash ^ word) * kHashMultiplier;
    }
    // Up to seven bytes left: two overlapping halves, or the first, middle and last byte.
    uint64_t tail = 0;
    // For example, 13 bytes leave 5 after one word: `head` is bytes 8 to 11 and `end` is bytes 9
    // to 12; 11 bytes leave 3, which go to the single-byte branch as bytes 8, 9 and 10.
    if (length >= sizeof(uint32_t)) {
        uint32_t head;
        uint32_t end;
        std::memcpy(&head, bytes, sizeof head);
        std::memcpy(&end, bytes + length - sizeof end, sizeof end);
        tail = head | uint64_t(end) << 32;
    } else if (length > 0) {
        const auto byteAt = [bytes](size_t i) {
            return uint64_t(static_cast<unsigned char>(bytes[i]));
        };
        tail = byteAt(0) | byteAt(length / 2) << 8 | byteAt(length - 1) << 16;
    }
    hash = (hash ^ tail) * kHashMultiplier;
    // The final folds carry the high bits of the product, which the multiplies leave best mixed,
    // down into the low bits that `hash & mask` uses.
    hash ^= hash >> 32;
    hash *= kHashMultiplier;
    return hash ^ (hash >> 29);
}

} // namespace

// make_unique value-initialises: every slot starts empty.
NameIndex::Table::Table(size_t capacity)
    : mask(capacity - 1), slots(std::make_unique<std::atomic<const Entry*>[]>(capacity))
{
}

NameIndex::NameIndex()
{
    // 256 slots hold up to 128 names before the first growth.
    m_tables.push_back(std::make_unique<Table>(kFirstCapacity));
    m_current.store(m_tables.back().get(), std::memory_order_release);
}

void* NameIndex::find(const char* name) const
{
    std::atomic<const Entry*>& recent = recentFor(name);
    const Entry* entry = recent.load(std::memory_order_acquire);
    // The slot is shared by every text address that maps to it, so it may hold another name's
    // entry; strcmp rejects that, and the full lookup follows.
    if (entry && std::strcmp(entry->name.data(), name) == 0)
        return entry->value;
    entry = entryNamed(name);
    if (!entry)
        return nullptr;
    // Only a found entry is remembered; a miss leaves the slot as it was, so a failed lookup never
    // evicts a useful entry.
    recent.store(entry, std::memory_order_release);
    return entry->value;
}

// Skips the recent table: recentFor compares with strcmp, which needs NUL-terminated text, and a
// string_view need not have it.
void* NameIndex::find(std::string_view name) const
{
    const Entry* entry = entryNamed(name);
    return entry ? entry->value : nullptr;
}

const NameIndex::Entry* NameIndex::entryNamed(std::string_view name) const
{
    const uint64_t hash = hashBytes(name.data(), name.size());
    const Table* table = m_current.load(std::memory_order_acquire);
    for (size_t i = hash & table->mask;; i = (i + 1) & table->mask) {
        const Entry* entry = table->slots[i].load(std::memory_order_acquire);
        // An empty slot ends the probe as a miss; the stored hash is compared first so that most
        // mismatches cost no string comparison.
        if (!entry || (entry->hash == hash && entry->name == name))
            return entry;
    }
}

std::atomic<const NameIndex::Entry*>& NameIndex::recentFor(const char* text) const
{
    static_assert((kRecentSlots & (kRecentSlots - 1)) == 0);
    const uint64_t address = reinterpret_cast<uintptr_t>(text);
    // The top bits of the product pick the slot: countr_zero(512) is 9, so the shift is 55 and the
    // result lies in 0 to 511.
    return m_recent[(address * kHashMultiplier) >> (64 - std::countr_zero(kRecentSlots))];
}

void NameIndex::place(Table& table, const Entry* entry)
{
    size_t i = entry->hash & table.mask;
    // Ends because tables are kept at most half full; the release store below publishes the
    // entry's fields to readers that load the slot with acquire.
    while (table.slots[i].load(std::memory_order_relaxed))
        i = (i + 1) & table.mask;
    table.slots[i].store(entry, std::memory_order_release);
}

void NameIndex::insert(const char* text, void* value)
{
    const std::string_view name(text);
    // Reserving first means the push_back calls below cannot throw, so an allocation failure
    // happens before anything readers can see has changed.
    m_entries.reserve(m_entries.size() + 1);
    auto entry = std::make_unique<Entry>(Entry{name, hashBytes(name.data(), name.size()), value});
    const Table* current = m_current.load(std::memory_order_relaxed);
    // At most half full, so a probe always ends at an empty slot soon.
    if (2 * (m_entries.size() + 1) > current->mask + 1) {
        m_tables.reserve(m_tables.size() + 1);
        auto grown = std::make_unique<Table>(2 * (current->mask + 1));
        for (const auto& kept : m_entries)
            place(*grown, kept.get());
        m_tables.push_back(std::move(grown));
        // The grown table already holds every earlier entry, so a reader switching to it misses
        // none.
        m_current.store(m_tables.back().get(), std::memory_order_release);
    }
    // After a growth this is the table just published; the new entry goes in last, once it is
    // fully built.
    place(*m_tables.back(), entry.get());
    m_entries.push_back(std::move(entry));
}

} // namespace objc
