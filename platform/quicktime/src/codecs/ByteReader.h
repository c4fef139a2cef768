#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qtime {

// Reads numbers and bytes from a span, checking what remains before every read. A read that
// does not fit reads nothing, returns false and leaves the reader failed: every later read
// fails too, so a parser may test once after a group of reads.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}

    std::size_t position() const { return m_position; }
    std::size_t size() const { return m_data.size(); }
    std::size_t remaining() const { return m_failed ? 0 : m_data.size() - m_position; }
    bool failed() const { return m_failed; }

    bool seek(std::size_t position);
    bool skip(std::size_t count);
    bool readU8(uint8_t& value);
    bool readU16BE(uint16_t& value);
    bool readU32BE(uint32_t& value);
    bool readU64BE(uint64_t& value);
    bool readU16LE(uint16_t& value);
    bool readU32LE(uint32_t& value);
    bool readS32LE(int32_t& value);
    // A view of the next `count` bytes, which are then skipped.
    bool readSpan(std::size_t count, std::span<const uint8_t>& out);
    // The bytes from the current position on, without moving.
    std::span<const uint8_t> rest() const;

private:
    bool take(std::size_t count, const uint8_t*& out);

    std::span<const uint8_t> m_data;
    std::size_t m_position = 0;
    bool m_failed = false;
};

// Appends big- and little-endian numbers to a byte vector.
void putU16BE(std::vector<uint8_t>& out, uint32_t value);
void putU32BE(std::vector<uint8_t>& out, uint32_t value);
void putU16LE(std::vector<uint8_t>& out, uint32_t value);
void putU32LE(std::vector<uint8_t>& out, uint32_t value);
void setU32BE(uint8_t* at, uint32_t value);
uint32_t getU32BE(const uint8_t* at);
uint16_t getU16BE(const uint8_t* at);

} // namespace qtime
