/*
 * Reads and writes fixed-width integers in either byte order. Every read goes through take, which
 * checks the remaining length and sets a sticky failed flag, so a run of reads can be tested once.
 * The put functions append to a vector, and setU32BE patches bytes already written.
 */
#include "ByteReader.h"

namespace qtime {

bool ByteReader::take(std::size_t count, const uint8_t*& out)
{
    // Written as a subtraction so a huge count cannot wrap around. m_position never exceeds the
    // size, because take and seek are the only places that move it. On failure `out` is left as it
    // was.
    if (m_failed || count > m_data.size() - m_position) {
        m_failed = true;
        return false;
    }
    out = m_data.data() + m_position;
    m_position += count;
    return true;
}

bool ByteReader::seek(std::size_t position)
{
    // A position equal to the size is allowed and leaves nothing to read. Once the reader has
    // failed, even a valid seek cannot clear the flag.
    if (m_failed || position > m_data.size()) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

bool ByteReader::skip(std::size_t count)
{
    const uint8_t* unused = nullptr;
    return take(count, unused);
}

bool ByteReader::readU8(uint8_t& value)
{
    const uint8_t* p = nullptr;
    if (!take(1, p))
        return false;
    value = p[0];
    return true;
}

bool ByteReader::readU16BE(uint16_t& value)
{
    const uint8_t* p = nullptr;
    if (!take(2, p))
        return false;
    value = getU16BE(p);
    return true;
}

bool ByteReader::readU32BE(uint32_t& value)
{
    const uint8_t* p = nullptr;
    if (!take(4, p))
        return false;
    value = getU32BE(p);
    return true;
}

bool ByteReader::readU64BE(uint64_t& value)
{
    const uint8_t* p = nullptr;
    if (!take(8, p))
        return false;
    // The high word comes first, so bytes 00 00 00 01 00 00 00 02 give 0x0000000100000002.
    value = (uint64_t(getU32BE(p)) << 32) | getU32BE(p + 4);
    return true;
}

bool ByteReader::readU16LE(uint16_t& value)
{
    const uint8_t* p = nullptr;
    if (!take(2, p))
        return false;
    value = uint16_t(p[0] | (p[1] << 8));
    return true;
}

bool ByteReader::readU32LE(uint32_t& value)
{
    const uint8_t* p = nullptr;
    if (!take(4, p))
        return false;
    value = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return true;
}

bool ByteReader::readS32LE(int32_t& value)
{
    uint32_t raw = 0;
    if (!readU32LE(raw))
        return false;
    // The bits are kept as two's complement, so 0xFFFFFFFF reads as -1.
    value = int32_t(raw);
    return true;
}

bool ByteReader::readSpan(std::size_t count, std::span<const uint8_t>& out)
{
    const uint8_t* p = nullptr;
    if (!take(count, p))
        return false;
    out = {p, count};
    return true;
}

std::span<const uint8_t> ByteReader::rest() const
{
    // A failed reader yields an empty span rather than the bytes past the last good read.
    if (m_failed)
        return {};
    return m_data.subspan(m_position);
}

void putU16BE(std::vector<uint8_t>& out, uint32_t value)
{
    // Only the low 16 bits of `value` are written; higher bits are dropped.
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void putU32BE(std::vector<uint8_t>& out, uint32_t value)
{
    // The high half goes first, so 0x11223344 appends 11 22 33 44.
    putU16BE(out, value >> 16);
    putU16BE(out, value & 0xFFFF);
}

void putU16LE(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void putU32LE(std::vector<uint8_t>& out, uint32_t value)
{
    putU16LE(out, value & 0xFFFF);
    putU16LE(out, value >> 16);
}

void setU32BE(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

uint32_t getU32BE(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

uint16_t getU16BE(const uint8_t* at)
{
    return uint16_t((at[0] << 8) | at[1]);
}

} // namespace qtime
