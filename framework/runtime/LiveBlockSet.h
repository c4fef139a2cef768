#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

// The addresses of the allocated object blocks. Every handle a plug-in passes is checked here
// before it is read, so the check allocates nothing: an open-addressing table with linear
// probing, kept at most half full. Not thread-safe: ObjectStore, its one user, is main-thread
// only.
class LiveBlockSet {
public:
    LiveBlockSet();

    void insert(const void* block);
    void erase(const void* block);
    bool contains(const void* block) const;
    std::size_t size() const { return m_count; }

private:
    std::size_t home(const void* block) const;
    std::size_t find(const void* block) const; // the slot holding it, or the empty slot ending its run
    void grow();
    void removeAt(std::size_t slot);

    unsigned m_bits;
    std::size_t m_mask;
    std::vector<const void*> m_slots;
    std::size_t m_count = 0;
};

} // namespace fw
