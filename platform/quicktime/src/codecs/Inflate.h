#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qtime {

enum class InflateResult { Ok, Malformed, TooLarge };

// Inflates a zlib stream into at most maxBytes: Malformed for a damaged or truncated stream,
// TooLarge for one that would give more than maxBytes.
InflateResult inflateBounded(std::span<const uint8_t> compressed, std::size_t maxBytes,
                    std::vector<uint8_t>& out);

} // namespace qtime
