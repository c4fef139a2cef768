#pragma once

#include <objc/runtime.h>

#include <atomic>
#include <cstddef>

namespace objc
{

// A class's cache of selector -> implementation, for its instances' sends. Reads take no lock;
// insert and flush run under the ClassRegistry's write lock. A table's buckets are written once,
// so a reader never sees a selector paired with another selector's implementation. A table that
// is replaced (grown or flushed) is kept, never freed, because a reader may still be walking it.
class MethodCache
{
public:
    MethodCache() = default;
    MethodCache(const MethodCache&) = delete;
    MethodCache& operator=(const MethodCache&) = delete;

    IMP find(SEL sel) const noexcept; // nullptr when not cached
    void insert(SEL sel, IMP imp);    // may throw std::bad_alloc; the cache stays valid
    void flush();

    struct Table; // public only for the layout checks of MethodCache.cpp

private:
    static void retire(Table* table);
    static void place(Table& table, SEL sel, IMP imp) noexcept;

    std::atomic<Table*> m_table{nullptr};
};

} // namespace objc
