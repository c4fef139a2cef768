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

// Length of the run of equal bytes starting at `from`, at most 128.
size_t runLength(std::span<const uint8_t> in, size_t from)
{
    size_t end = from + 1;
    while (end < in.size() && end - from < 128 && in[end] == in[from])
        ++end;
    return end - from;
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

void PackBits::pack(std::span<const uint8_t> in, std::vector<uint8_t>& out)
{
    size_t at = 0;
    while (at < in.size()) {
        const size_t run = runLength(in, at);
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(in[at]);
            at += run;
            continue;
        }
        // Literals until the next run of three or more, at most 128 bytes.
        size_t end = at;
        while (end < in.size() && end - at < 128 && runLength(in, end) < 3)
            ++end;
        end = std::max(end, at + 1);
        out.push_back(uint8_t(end - at - 1));
        out.insert(out.end(), in.begin() + ptrdiff_t(at), in.begin() + ptrdiff_t(end));
        at = end;
    }
}

} // namespace qd
