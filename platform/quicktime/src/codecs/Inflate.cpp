/*
 * Inflates a zlib stream into a vector in 16 KiB steps, checking the cap before each append so the
 * output never grows past maxBytes.
 */
#include "Inflate.h"

#include <zlib.h>

#include <algorithm>

namespace qtime {

InflateResult inflateBounded(std::span<const uint8_t> compressed, std::size_t maxBytes,
                             std::vector<uint8_t>& out)
{
    out.clear();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return InflateResult::Malformed;
    bool tooLarge = false;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    // zlib takes a 32-bit count, so input beyond 0x7FFFFFFF bytes is never read.
    stream.avail_in = uInt(std::min<std::size_t>(compressed.size(), 0x7FFFFFFF));
    uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - stream.avail_out;
        // A chunk that would cross the cap is dropped entirely and the result is TooLarge.
        if (out.size() + produced > maxBytes) {
            tooLarge = true;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // With room in the output, no progress means the stream was cut short.
        if (status == Z_BUF_ERROR)
            break;
    }
    inflateEnd(&stream);
    if (tooLarge)
        return InflateResult::TooLarge;
    // Anything other than a clean stream end, including a truncated stream that stopped with
    // Z_BUF_ERROR, is Malformed.
    return status == Z_STREAM_END ? InflateResult::Ok : InflateResult::Malformed;
}

} // namespace qtime
