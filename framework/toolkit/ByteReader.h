#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fw {

// Bounded reads over untrusted bytes: every read checks what remains first and a failed read
// leaves the position where it was.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t position() const { return m_position; }
    size_t remaining() const { return m_bytes.size() - m_position; }

    std::optional<uint16_t> u16be();
    std::optional<uint32_t> u32be();
    std::optional<uint16_t> u16le();
    std::optional<uint32_t> u32le();
    std::optional<std::span<const uint8_t>> bytes(size_t count);
    bool skip(size_t count);

private:
    std::optional<std::span<const uint8_t>> take(size_t count);

    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};

} // namespace fw
