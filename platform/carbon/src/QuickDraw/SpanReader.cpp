/*
 * Every read goes through take, which hands out a pointer into the span and advances the position.
 * Values are assembled most significant byte first. A failing take sets the sticky flag, so
 * callers can chain reads and test failed() once at the end.
 */
#include "SpanReader.h"

namespace qd
{

bool SpanReader::take(size_t count, const uint8_t*& at)
{
    // Written as a subtraction, since the position never passes the size, so a huge count cannot
    // wrap around.
    if (m_failed || count > m_data.size() - m_position) {
        m_failed = true;
        return false;
    }
    at = m_data.data() + m_position;
    m_position += count;
    return true;
}

bool SpanReader::readU8(uint8_t& value)
{
    const uint8_t* at = nullptr;
    if (!take(1, at))
        return false;
    value = at[0];
    return true;
}

bool SpanReader::readU16(uint16_t& value)
{
    const uint8_t* at = nullptr;
    if (!take(2, at))
        return false;
    value = uint16_t((at[0] << 8) | at[1]);
    return true;
}

bool SpanReader::peekU16(uint16_t& value) const
{
    if (m_failed || m_data.size() - m_position < 2)
        return false;
    value = uint16_t((m_data[m_position] << 8) | m_data[m_position + 1]);
    return true;
}

bool SpanReader::readS16(int16_t& value)
{
    uint16_t raw = 0;
    if (!readU16(raw))
        return false;
    value = int16_t(raw);
    return true;
}

bool SpanReader::readU32(uint32_t& value)
{
    const uint8_t* at = nullptr;
    if (!take(4, at))
        return false;
    value = (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
    return true;
}

bool SpanReader::readRect(Rect& rect)
{
    // Stops at the first failing field; fields read before it stay in rect.
    return readS16(rect.top) && readS16(rect.left) && readS16(rect.bottom) && readS16(rect.right);
}

bool SpanReader::readBytes(size_t count, std::span<const uint8_t>& bytes)
{
    const uint8_t* at = nullptr;
    if (!take(count, at))
        return false;
    bytes = {at, count};
    return true;
}

bool SpanReader::skip(size_t count)
{
    const uint8_t* at = nullptr;
    return take(count, at);
}

bool SpanReader::alignEven()
{
    if (m_failed)
        return false;
    // An odd position skips one byte, which fails if the span ends there.
    return (m_position & 1) == 0 || skip(1);
}

} // namespace qd
