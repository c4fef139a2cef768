/*
 * Connects libtiff to memory through client callbacks, each of which receives the TiffStream as
 * its handle. For reading, the stream spans bytes held elsewhere and offers them as a mapped file.
 * For writing, it appends to a vector from m_start and grows it on each write, while libtiff can
 * still read back and seek in what it has written. Positions are counted from the start of the
 * TIFF, not from the start of the vector.
 */
#include "TiffStream.h"

#include <algorithm>
#include <cstring>

namespace qtime {

namespace {

int quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

} // namespace

TIFF* TiffStream::open(TiffStream& stream, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    // Caps any single libtiff allocation at 2^28 bytes (256 MiB), so sizes claimed by the data
    // cannot make libtiff allocate more.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &stream, read, write, seek, close, size,
                                   stream.m_out ? nullptr : map, unmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

TIFF* TiffStream::openForReading(TiffStream& stream, std::span<const uint8_t> data)
{
    stream.m_data = data;
    stream.m_out = nullptr;
    stream.m_position = 0;
    return open(stream, "r"); // mapped: libtiff reads the bytes in place
}

TIFF* TiffStream::openForWriting(TiffStream& stream, std::vector<uint8_t>& out)
{
    stream.m_out = &out;
    stream.m_start = out.size();
    stream.m_position = 0;
    return open(stream, "w");
}

tmsize_t TiffStream::read(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* stream = static_cast<TiffStream*>(handle);
    const uint8_t* base = stream->m_out ? stream->m_out->data() + stream->m_start : stream->m_data.data();
    const uint64_t total = stream->m_out ? stream->m_out->size() - stream->m_start : stream->m_data.size();
    // A negative size, or a position at or past the end, reads nothing.
    if (size < 0 || stream->m_position >= total)
        return 0;
    const uint64_t count = std::min<uint64_t>(uint64_t(size), total - stream->m_position);
    std::memcpy(buffer, base + stream->m_position, count);
    stream->m_position += count;
    return tmsize_t(count);
}

tmsize_t TiffStream::write(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* stream = static_cast<TiffStream*>(handle);
    if (!stream->m_out || size < 0)
        return 0;
    try {
        std::vector<uint8_t>& out = *stream->m_out;
        const uint64_t end = stream->m_position + uint64_t(size);
        // Writing past the end grows the vector. After a seek beyond the end, the gap is
        // zero-filled by resize.
        if (stream->m_start + end > out.size())
            out.resize(stream->m_start + end);
        std::memcpy(out.data() + stream->m_start + stream->m_position, buffer, std::size_t(size));
        stream->m_position = end;
        return size;
    } catch (...) {
        return 0;
    }
}

toff_t TiffStream::seek(thandle_t handle, toff_t offset, int whence)
{
    auto* stream = static_cast<TiffStream*>(handle);
    const uint64_t total = size(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = stream->m_position;
    else if (whence == SEEK_END)
        base = total;
    // libtiff passes negative offsets as large unsigned values; wrap-around arithmetic keeps them.
    const uint64_t target = base + offset;
    if (target > (uint64_t(1) << 40))
        return toff_t(-1);
    stream->m_position = target;
    return target;
}

int TiffStream::close(thandle_t)
{
    // There is nothing to release, because the caller owns both the stream and the bytes.
    return 0;
}

toff_t TiffStream::size(thandle_t handle)
{
    auto* stream = static_cast<TiffStream*>(handle);
    return stream->m_out ? stream->m_out->size() - stream->m_start : stream->m_data.size();
}

int TiffStream::map(thandle_t handle, void** base, toff_t* size)
{
    auto* stream = static_cast<TiffStream*>(handle);
    *base = const_cast<uint8_t*>(stream->m_data.data());
    *size = stream->m_data.size();
    return 1;
}

void TiffStream::unmap(thandle_t, void*, toff_t) {}

} // namespace qtime
