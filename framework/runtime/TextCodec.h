#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Text in the framework's encodings to Unicode and back: Mac Roman, ASCII, UTF-8 and UTF-16
// (little-endian, no byte-order mark). Raw bytes have no text encoding; read as text they are
// taken as Mac Roman, as the plug-ins do.
class TextCodec {
public:
    static bool isKnownEncoding(uint32_t encoding);
    static bool isTextEncoding(uint32_t encoding);

    // Invalid sequences become U+FFFD; an odd last byte of UTF-16 is ignored.
    static std::u32string decode(std::string_view bytes, uint32_t encoding);
    // Null when a character cannot be written in the encoding (or the encoding is unknown).
    static std::optional<std::string> encode(std::u32string_view text, uint32_t encoding);

    static std::string toUtf8(std::string_view bytes, uint32_t encoding);
    static std::string utf8FromCodePoints(std::u32string_view text);
    static bool isScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }
};

} // namespace fw
