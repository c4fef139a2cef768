#pragma once

#include <mutex>
#include <unordered_set>

namespace qtime {

// The objects of one kind that are alive, so that an address from a caller is checked before
// it is used: a disposed or foreign address is refused, never dereferenced. Thread-safe.
template <class T> class LiveSet {
public:
    void add(T* object)
    {
        std::lock_guard lock(m_mutex);
        m_objects.insert(object);
    }
    // True when the object was alive (and is now forgotten).
    bool remove(T* object)
    {
        std::lock_guard lock(m_mutex);
        return m_objects.erase(object) != 0;
    }
    bool contains(const void* object) const
    {
        std::lock_guard lock(m_mutex);
        return m_objects.count(static_cast<T*>(const_cast<void*>(object))) != 0;
    }
    // The object when it is alive, else null.
    T* find(const void* object) const { return contains(object) ? static_cast<T*>(const_cast<void*>(object)) : nullptr; }

private:
    mutable std::mutex m_mutex;
    std::unordered_set<T*> m_objects;
};

} // namespace qtime
