/*
 * Reads big- and little-endian integers and byte runs from a span through one cursor. Every read
 * goes through take, which refuses when fewer than count bytes remain; otherwise it returns that
 * subspan and advances the position.
 */
#include "ByteReader.h"

namespace fw {

std::optional<std::span<const uint8_t>> ByteReader::take(size_t count)
{
    // The check compares against remaining() instead of adding count to the position, so a huge
    // count cannot wrap around and pass.
    if (count > remaining())
        return std::nullopt;
    auto part = m_bytes.subspan(m_position, count);
    m_position += count;
    return part;
}

std::optional<uint16_t> ByteReader::u16be()
{
    auto b = take(2);
    if (!b)
        return std::nullopt;
    // Big-endian: the bytes 12 34 give 0x1234. u16le reads the same bytes as 0x3412.
    return static_cast<uint16_t>((*b)[0] << 8 | (*b)[1]);
}

std::optional<uint32_t> ByteReader::u32be()
{
    auto b = take(4);
    if (!b)
        return std::nullopt;
    return uint32_t((*b)[0]) << 24 | uint32_t((*b)[1]) << 16 | uint32_t((*b)[2]) << 8 | (*b)[3];
}

std::optional<uint16_t> ByteReader::u16le()
{
    auto b = take(2);
    if (!b)
        return std::nullopt;
    return static_cast<uint16_t>((*b)[1] << 8 | (*b)[0]);
}

std::optional<uint32_t> ByteReader::u32le()
{
    auto b = take(4);
    if (!b)
        return std::nullopt;
    return uint32_t((*b)[3]) << 24 | uint32_t((*b)[2]) << 16 | uint32_t((*b)[1]) << 8 | (*b)[0];
}

std::optional<std::span<const uint8_t>> ByteReader::bytes(size_t count)
{
    return take(count);
}

bool ByteReader::skip(size_t count)
{
    return take(count).has_value();
}

} // namespace fw
