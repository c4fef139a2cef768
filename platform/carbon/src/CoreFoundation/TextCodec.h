#pragma once

#include <CoreFoundation/CFString.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Conversions between bytes in a text encoding and UTF-16 code units, for the encodings the
// strings support: Mac Roman, ASCII, UTF-8 and UTF-16 in the machine's byte order.
class TextCodec
{
public:
    // Bytes one UTF-16 unit may need at most; 0 for an unknown encoding.
    static size_t maxBytesPerUnit(CFStringEncoding encoding);

    // Nothing for bytes that are not valid in the encoding. With `external`, a leading byte
    // order mark (UTF-16, UTF-8) is honoured and dropped.
    static std::optional<std::u16string> decode(std::span<const uint8_t> bytes,
                                                CFStringEncoding encoding, bool external);
    // Nothing when a unit cannot be represented in the encoding.
    static std::optional<std::string> encode(std::u16string_view units, CFStringEncoding encoding);
    // UTF-8 with every unpaired surrogate replaced by U+FFFD.
    static std::string toUtf8Lossy(std::u16string_view units);

private:
    static std::optional<std::u16string> decodeUtf8(std::span<const uint8_t> bytes);
    static std::optional<std::u16string> decodeUtf16(std::span<const uint8_t> bytes, bool external);
    static std::optional<std::string> encodeUtf8(std::u16string_view units, bool lossy);
};
