#pragma once

#include <Carbon/MacMemory.h>

#include <cstdint>
#include <span>
#include <vector>

namespace qtime {

// The bytes of a live Memory Manager handle; false (and nothing read) for NULL, for a handle
// the Memory Manager does not know, or for one whose block was emptied. An empty handle with
// a block gives true and no bytes. The span is valid until the handle changes.
bool handleBytes(Handle h, std::span<const uint8_t>& out);
// Replaces the handle's contents; memFullErr or the Memory Manager's error when it cannot grow.
OSErr setHandleBytes(Handle h, std::span<const uint8_t> bytes);
// A new handle holding a copy of the bytes, or NULL when memory runs out.
Handle newHandleWith(std::span<const uint8_t> bytes);

} // namespace qtime
