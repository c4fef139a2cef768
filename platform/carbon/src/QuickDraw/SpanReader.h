#pragma once

#include "MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qd
{

// Reads big-endian values from a byte span, checking what remains before every read. The first
// failed read is sticky: every later read fails too and the position stays where it was.
class SpanReader
{
public:
    explicit SpanReader(std::span<const uint8_t> data) : m_data(data) {}

    size_t position() const { return m_position; }
    size_t remaining() const { return m_failed ? 0 : m_data.size() - m_position; }
    bool failed() const { return m_failed; }

    bool readU8(uint8_t& value);
    bool readU16(uint16_t& value);
    bool peekU16(uint16_t& value) const; // does not move, never fails the reader
    bool readS16(int16_t& value);
    bool readU32(uint32_t& value);
    bool readRect(Rect& rect); // top, left, bottom, right
    bool readBytes(size_t count, std::span<const uint8_t>& bytes);
    bool skip(size_t count);
    // Pads to an even offset from the start of the span.
    bool alignEven();

private:
    bool take(size_t count, const uint8_t*& at);

    std::span<const uint8_t> m_data;
    size_t m_position = 0;
    bool m_failed = false;
};

} // namespace qd
