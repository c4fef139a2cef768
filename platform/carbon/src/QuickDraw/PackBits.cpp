#include "PackBits.h"

#include <algorithm>
#include <cstring>

namespace qd
{

namespace
{

bool unpackUnits(std::span<const uint8_t> in, std::span<uint8_t> out, size_t minimum, size_t unit,
                 size_t* used)
{
    size_t at = 0;
    size_t written = 0;
    while (written < out.size() && at < in.size()) {
        const int header = int8_t(in[at++]);
        if (header == -128)
            continue;
        if (header >= 0) {
            const size_t bytes = size_t(header + 1) * unit;
            if (bytes > in.size() - at || bytes > out.size() - written)
                return false;
            std::memcpy(out.data() + written, in.data() + at, bytes);
            at += bytes;
            written += bytes;
        } else {
            const size_t count = size_t(1 - header);
            if (unit > in.size() - at || count * unit > out.size() - written)
                return false;
            for (size_t i = 0; i < count; ++i, written += unit)
                std::memcpy(out.data() + written, in.data() + at, unit);
            at += unit;
        }
    }
    if (used)
        *used = at;
    return written >= minimum;
}

constexpr size_t kMaxPacket = 128;
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

uint64_t load64(const uint8_t* p)
{
    uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Nonzero when some byte of v is zero.
uint64_t hasZeroByte(uint64_t v)
{
    return (v - kOnes) & ~v & kHighs;
}

// Length of the run of bytes equal to in[from], at most `limit` (which stays inside `in`).
size_t runLength(const uint8_t* in, size_t from, size_t limit)
{
    const uint64_t pattern = in[from] * kOnes;
    size_t end = from + 1;
    while (end + 8 <= limit && load64(in + end) == pattern)
        end += 8;
    while (end < limit && in[end] == in[from])
        ++end;
    return end - from;
}

// The first position from `from` to `limit` (exclusive) where three equal bytes begin, or
// `limit`. `size` is the whole input's.
size_t nextTriple(const uint8_t* in, size_t from, size_t limit, size_t size)
{
    // A triple at q needs q + 2 < size; eight positions at once read up to q + 9.
    const size_t last = size >= 2 ? std::min(limit, size - 2) : 0;
    size_t q = from;
    while (q + 8 <= last && q + 10 <= size) {
        const uint64_t a = load64(in + q);
        const uint64_t b = load64(in + q + 1);
        const uint64_t c = load64(in + q + 2);
        if (hasZeroByte((a ^ b) | (b ^ c)))
            break;
        q += 8;
    }
    for (; q < last; ++q) {
        if (in[q] == in[q + 1] && in[q + 1] == in[q + 2])
            return q;
    }
    return limit;
}

} // namespace

bool PackBits::unpack(std::span<const uint8_t> in, std::span<uint8_t> out, size_t minimum,
                      size_t* used)
{
    return unpackUnits(in, out, minimum, 1, used);
}

bool PackBits::unpackWords(std::span<const uint8_t> in, std::span<uint8_t> out, size_t minimum,
                           size_t* used)
{
    return unpackUnits(in, out, minimum, 2, used);
}

// Runs of three or more equal bytes become run packets; everything else goes into literal
// packets that end where the next such run begins. Both kinds hold at most 128 bytes.
size_t PackBits::pack(std::span<const uint8_t> in, uint8_t* out)
{
    const uint8_t* bytes = in.data();
    const size_t size = in.size();
    uint8_t* at = out;
    size_t from = 0;
    while (from < size) {
        const size_t limit = std::min(size, from + kMaxPacket);
        const size_t run = runLength(bytes, from, limit);
        if (run >= 3) {
            *at++ = uint8_t(int8_t(1 - int(run)));
            *at++ = bytes[from];
            from += run;
            continue;
        }
        const size_t end = nextTriple(bytes, from + 1, limit, size);
        *at++ = uint8_t(end - from - 1);
        std::memcpy(at, bytes + from, end - from);
        at += end - from;
        from = end;
    }
    return size_t(at - out);
}

void PackBits::pack(std::span<const uint8_t> in, std::vector<uint8_t>& out)
{
    const size_t start = out.size();
    out.resize(start + maxPackedSize(in.size()));
    out.resize(start + pack(in, out.data() + start));
}

} // namespace qd
