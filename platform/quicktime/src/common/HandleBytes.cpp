/*
 * Reads, replaces or creates the contents of Memory Manager handles, passing the bytes as spans.
 */
#include "HandleBytes.h"

#include <cstring>

namespace qtime {

bool handleBytes(Handle h, std::span<const uint8_t>& out)
{
    out = {};
    if (!h)
        return false;
    const Size size = GetHandleSize(h);
    if (MemError() != noErr || size < 0)
        return false;
    // A size of 0 returns true with no bytes, before *h is examined.
    if (size == 0)
        return true;
    if (!*h)
        return false;
    out = {reinterpret_cast<const uint8_t*>(*h), std::size_t(size)};
    return true;
}

OSErr setHandleBytes(Handle h, std::span<const uint8_t> bytes)
{
    if (!h)
        return nilHandleErr;
    SetHandleSize(h, Size(bytes.size()));
    if (const OSErr error = MemError(); error != noErr)
        return error;
    // The bytes are copied only after the resize has succeeded, through *h read again after the
    // resize.
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return noErr;
}

Handle newHandleWith(std::span<const uint8_t> bytes)
{
    Handle h = NewHandle(Size(bytes.size()));
    if (!h)
        return nullptr;
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

} // namespace qtime
