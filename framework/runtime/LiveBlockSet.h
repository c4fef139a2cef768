#pragma once

#include "SpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fw {

// The addresses of the allocated object blocks. Every handle a plug-in passes is checked here
// before it is read, so the check takes no lock and makes nothing: an open-addressing table
// read under a sequence counter, retried in the rare case that a change ran meanwhile.
// Changes (a block made or freed) take a spin lock: they are short and almost never meet. A
// table outgrown stays allocated until the set goes, since a check may still be reading it.
class LiveBlockSet {
public:
    LiveBlockSet();
    ~LiveBlockSet();
    LiveBlockSet(const LiveBlockSet&) = delete;
    LiveBlockSet& operator=(const LiveBlockSet&) = delete;

    void insert(const void* block);
    void erase(const void* block);
    bool contains(const void* block) const;
    std::size_t size() const;

private:
    struct Table {
        explicit Table(unsigned bits);
        std::size_t home(const void* block) const;
        std::size_t find(const void* block) const; // the slot holding it, or the empty slot ending its run
        unsigned bits;
        std::size_t mask;
        std::unique_ptr<std::atomic<const void*>[]> slots;
    };

    void grow();
    void removeAt(Table& table, std::size_t slot);
    void beginChange();
    void endChange();

    mutable SpinLock m_lock;
    std::atomic<uint64_t> m_sequence{0}; // odd while a change runs
    std::atomic<Table*> m_table{nullptr};
    std::vector<std::unique_ptr<Table>> m_tables; // the current one last
    std::size_t m_count = 0;
};

} // namespace fw
