#pragma once

#include <Carbon/MacMemory.h>

#include <cstdint>
#include <span>

namespace qtime {

// The bytes of a read-only handle (Carbon/CarbonReadOnlyHandles.h), borrowed for as long as
// this object holds them: they stay where they are and the handle cannot be disposed of
// meanwhile. Moving hands the loan on; destroying gives the bytes back.
class BorrowedHandleBytes {
public:
    BorrowedHandleBytes() = default;
    ~BorrowedHandleBytes();
    BorrowedHandleBytes(BorrowedHandleBytes&& other) noexcept;
    BorrowedHandleBytes& operator=(BorrowedHandleBytes&& other) noexcept;

    // Gives back what it held, then borrows h's bytes; false (holding nothing) when h is not a
    // read-only handle.
    bool borrow(Handle h);
    void giveBack();

    bool holds() const { return m_handle != nullptr; }
    std::span<const uint8_t> bytes() const { return m_bytes; }

private:
    Handle m_handle = nullptr;
    std::span<const uint8_t> m_bytes;
};

} // namespace qtime
