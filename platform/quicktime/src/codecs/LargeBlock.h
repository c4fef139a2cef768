#pragma once

#include "Carbon/CarbonLargeBlocks.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace qtime
{

// Uncleared bytes (null when memory runs out): a large block is a mapping of its own on huge
// pages where it can be. Given back with freeLargeBlock and the same count.
inline void* allocateLargeBlock(std::size_t bytes)
{
    if (bytes > std::size_t(std::numeric_limits<Size>::max()))
        return nullptr;
    return CarbonNewLargeBlock(Size(bytes), false);
}

inline void freeLargeBlock(void* block, std::size_t bytes) noexcept
{
    CarbonDisposeLargeBlock(block, Size(bytes));
}

// A block of memory for pixels or file bytes whose elements are default-initialised, so a buffer
// that is filled right away is not cleared first.
template <class T> class LargeBlockAllocator
{
public:
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U> LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = allocateLargeBlock(count * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept { freeLargeBlock(block, count * sizeof(T)); }

    template <class U> void construct(U* at) noexcept(noexcept(::new (static_cast<void*>(at)) U))
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

using ByteBlock = std::vector<uint8_t, LargeBlockAllocator<uint8_t>>;

} // namespace qtime
