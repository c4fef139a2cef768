#include "MethodCache.h"

#include "MethodCacheLayout.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace objc
{

namespace
{

constexpr size_t kFirstCapacity = 16;

size_t slotFor(SEL sel, size_t mask)
{
    const auto bits = reinterpret_cast<uintptr_t>(sel);
    return static_cast<size_t>(((bits >> 3) * uint64_t(OBJC_CACHE_HASH_MULTIPLIER)) >> 32) & mask;
}

} // namespace

struct MethodCache::Table {
    struct Bucket {
        std::atomic<SEL> sel{nullptr};
        std::atomic<IMP> imp{nullptr};
    };
    explicit Table(size_t capacity) : mask(capacity - 1), buckets(new Bucket[capacity]) {}

    size_t mask;
    size_t used = 0; // only the writer reads it
    std::unique_ptr<Bucket[]> buckets;
};

// The senders in assembly read a table's first probe themselves (MethodCacheLayout.h).
static_assert(offsetof(MethodCache::Table, mask) == OBJC_CACHE_TABLE_MASK);
static_assert(offsetof(MethodCache::Table, buckets) == OBJC_CACHE_TABLE_BUCKETS);
static_assert(sizeof(std::unique_ptr<MethodCache::Table::Bucket[]>) == sizeof(void*));
static_assert(sizeof(MethodCache::Table::Bucket) == 1 << OBJC_CACHE_BUCKET_SHIFT);
static_assert(offsetof(MethodCache::Table::Bucket, sel) == 0);
static_assert(offsetof(MethodCache::Table::Bucket, imp) == sizeof(void*));

IMP MethodCache::find(SEL sel) const noexcept
{
    const Table* table = m_table.load(std::memory_order_acquire);
    if (!table || !sel)
        return nullptr;
    for (size_t i = slotFor(sel, table->mask);; i = (i + 1) & table->mask) {
        const SEL found = table->buckets[i].sel.load(std::memory_order_acquire);
        if (found == sel)
            return table->buckets[i].imp.load(std::memory_order_relaxed);
        if (!found)
            return nullptr;
    }
}

void MethodCache::insert(SEL sel, IMP imp)
{
    Table* table = m_table.load(std::memory_order_relaxed);
    // A table stays at most three quarters full, so every probe meets an empty bucket.
    if (!table || (table->used + 1) * 4 > (table->mask + 1) * 3) {
        const size_t capacity = table ? (table->mask + 1) * 2 : kFirstCapacity;
        auto grown = std::make_unique<Table>(capacity);
        for (size_t i = 0; table && i <= table->mask; ++i) {
            const SEL old = table->buckets[i].sel.load(std::memory_order_relaxed);
            if (old)
                place(*grown, old, table->buckets[i].imp.load(std::memory_order_relaxed));
        }
        place(*grown, sel, imp);
        if (table)
            retire(table); // before publishing: a failure here leaves the old table in use
        m_table.store(grown.release(), std::memory_order_release);
        return;
    }
    place(*table, sel, imp);
}

void MethodCache::flush()
{
    Table* table = m_table.load(std::memory_order_relaxed);
    if (!table || table->used == 0)
        return;
    m_table.store(nullptr, std::memory_order_release);
    try {
        retire(table);
    } catch (const std::bad_alloc&) {
        // Readers may still hold it; losing track of it only costs its memory.
    }
}

void MethodCache::retire(Table* table)
{
    // Reachable from here for the life of the process, so leak checkers do not report it.
    static auto* retired = new std::vector<std::unique_ptr<Table>>;
    retired->push_back(nullptr);
    retired->back().reset(table);
}

void MethodCache::place(Table& table, SEL sel, IMP imp) noexcept
{
    for (size_t i = slotFor(sel, table.mask);; i = (i + 1) & table.mask) {
        auto& bucket = table.buckets[i];
        const SEL found = bucket.sel.load(std::memory_order_relaxed);
        if (found == sel)
            return; // cached already; buckets are never rewritten
        if (!found) {
            bucket.imp.store(imp, std::memory_order_relaxed);
            bucket.sel.store(sel, std::memory_order_release);
            ++table.used;
            return;
        }
    }
}

} // namespace objc
