#pragma once

#include <objc/runtime.h>

#include <cstdint>
#include <vector>

namespace objc
{

// One thread's autorelease pools: the objects autoreleased on the thread, oldest first, and
// where each open pool begins. Pool tokens are unique in the process, so a token from another
// thread or from a pool already ended is refused rather than misread.
class AutoreleasePoolStack
{
public:
    static AutoreleasePoolStack* current(); // nullptr once the thread's stack has ended
    ~AutoreleasePoolStack();

    void* push();          // may throw std::bad_alloc
    bool pop(void* token); // false, releasing nothing, when the pool is not open here
    bool add(id obj);      // may throw std::bad_alloc; true when a pool is open

private:
    struct Pool {
        uintptr_t token;
        size_t start; // index of the pool's first object
    };

    AutoreleasePoolStack() = default;
    void releaseDownTo(size_t start) noexcept;

    std::vector<id> m_objects;
    std::vector<Pool> m_pools;
};

} // namespace objc
