#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qd
{

// PackBits run-length coding as PICT rows use it: a header byte n then n + 1 literal units
// (0..127), or one unit repeated 1 - n times (-127..-1); -128 is skipped. A unit is a byte, or
// a 16-bit word for 16-bit pixel rows.
class PackBits
{
public:
    // Decodes `in` into `out` until `out` is full or `in` ends. Fails when a packet would write
    // past `out`, when a packet is cut off, or when fewer than `minimum` bytes came out.
    // `used`, when given, receives how many bytes of `in` were read.
    static bool unpack(std::span<const uint8_t> in, std::span<uint8_t> out, size_t minimum,
                       size_t* used = nullptr);
    static bool unpackWords(std::span<const uint8_t> in, std::span<uint8_t> out, size_t minimum,
                            size_t* used = nullptr);

    // Appends the packed form of `in` (bytes) to `out`.
    static void pack(std::span<const uint8_t> in, std::vector<uint8_t>& out);
    // Writes the packed form of `in` to `out`, which has room for maxPackedSize(in.size())
    // bytes; returns how many it wrote. The same bytes as the appending form.
    static size_t pack(std::span<const uint8_t> in, uint8_t* out);
    static size_t maxPackedSize(size_t size) { return size + (size + 127) / 128; }
};

} // namespace qd
