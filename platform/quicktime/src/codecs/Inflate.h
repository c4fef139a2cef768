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
// Deflates into a zlib stream at the given level (0 to 9).
bool deflateAll(std::span<const uint8_t> data, int level, std::vector<uint8_t>& out);

} // namespace qtime
