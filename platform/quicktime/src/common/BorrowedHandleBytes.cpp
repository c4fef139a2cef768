/*
 * Keeps a loan on one read-only handle's bytes at a time through the Carbon borrow and give-back
 * calls. The bytes are returned on destruction, on assignment, or before the next borrow.
 */
#include "BorrowedHandleBytes.h"

#include <Carbon/CarbonReadOnlyHandles.h>

#include <utility>

namespace qtime {

BorrowedHandleBytes::~BorrowedHandleBytes()
{
    giveBack();
}

// The source is left empty, so its destructor gives nothing back.
BorrowedHandleBytes::BorrowedHandleBytes(BorrowedHandleBytes&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_bytes(std::exchange(other.m_bytes, {}))
{
}

BorrowedHandleBytes& BorrowedHandleBytes::operator=(BorrowedHandleBytes&& other) noexcept
{
    if (this != &other) {
        // The loan held here is returned before the other's is taken over.
        giveBack();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_bytes = std::exchange(other.m_bytes, {});
    }
    return *this;
}

bool BorrowedHandleBytes::borrow(Handle h)
{
    giveBack();
    const void* bytes = nullptr;
    Size size = 0;
    if (!h || CarbonBorrowHandleBytes(h, &bytes, &size) != noErr)
        return false;
    m_handle = h;
    // A null byte pointer yields an empty span rather than a sized one.
    m_bytes = {static_cast<const uint8_t*>(bytes), bytes ? std::size_t(size) : 0};
    return true;
}

void BorrowedHandleBytes::giveBack()
{
    if (m_handle)
        CarbonGiveBackHandleBytes(m_handle);
    m_handle = nullptr;
    m_bytes = {};
}

} // namespace qtime
