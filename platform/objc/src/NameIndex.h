#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace objc
{

// A read-mostly map from names to pointers for the lookups every message send may make:
// finding a name takes no lock and allocates nothing. Entries are never removed or changed,
// and the NUL-terminated names they point at must outlive the index. Writers serialise among
// themselves (the owner's lock); readers may run at any time. A table that grows is replaced,
// and the old one is kept, since a reader may still be walking it.
//
// Callers mostly pass the same few string constants again and again, so a small table by the
// address of the caller's text remembers the entry last found for it; the text is compared
// with the entry's name before that entry is used, so a reused buffer finds the right one.
class NameIndex
{
public:
    NameIndex();
    void* find(const char* name) const;
    void* find(std::string_view name) const;
    // The caller holds the writers' lock and has found `name` missing. May throw
    // std::bad_alloc, leaving the index as it was.
    void insert(const char* name, void* value);

private:
    struct Entry {
        std::string_view name; // NUL-terminated
        uint64_t hash;
        void* value;
    };
    struct Table {
        explicit Table(size_t capacity);
        size_t mask;
        std::unique_ptr<std::atomic<const Entry*>[]> slots;
    };
    static constexpr size_t kRecentSlots = 512;

    const Entry* entryNamed(std::string_view name) const;
    std::atomic<const Entry*>& recentFor(const char* text) const;
    static void place(Table& table, const Entry* entry);

    std::atomic<const Table*> m_current;
    mutable std::array<std::atomic<const Entry*>, kRecentSlots> m_recent{};
    std::vector<std::unique_ptr<Table>> m_tables; // the current one last
    std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace objc
