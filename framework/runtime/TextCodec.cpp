/*
 * Converts between the framework's encoding tags and UTF-32, by hand for UTF-8 and little-endian
 * UTF-16 and through Core Foundation's Mac Roman tables for single bytes. Decoding never fails:
 * each bad sequence becomes U+FFFD. Encoding fails as a whole (nullopt) as soon as one character
 * has no form in the target, which is how convertString learns that a conversion cannot be done.
 */
#include "TextCodec.h"

#include "PluginSDK.h"

#include <CoreFoundation/CarbonMacRoman.h>

#include <algorithm>

namespace fw {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::u32string decodeUtf8(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte fixes how many continuation bytes follow; 0x80 to 0xC1 (continuations and
        // overlong two-byte leads) and 0xF5 up start nothing and count as invalid.
        const int extra = lead < 0x80                  ? 0
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3
                                                        : -1;
        // A sequence cut off by the end of the input yields one U+FFFD for the lead byte only; the
        // bytes after it are then read on their own.
        if (extra < 0 || i + extra >= bytes.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The lead keeps 5, 4 or 3 payload bits for 1, 2 or 3 continuations (masks 0x1F, 0x0F,
        // 0x07).
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms and surrogates are rejected: E0 80 80 decodes to 0, below 0x800, so it
        // gives U+FFFD, then each 80 gives another, three in all.
        if (!valid || c < kMinimum[extra] || !TextCodec::isScalarValue(c)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::u32string decodeUtf16(std::string_view bytes)
{
    std::u32string out;
    // Integer division drops an odd last byte.
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) {
        // Each unit is read low byte first, whatever the machine.
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        // A high surrogate joins with a following low one: D83D DE00 gives 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && k + 1 < units) {
            const char16_t low = unit(k + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        // Unpaired surrogates of either half become U+FFFD.
        out.push_back(u >= 0xD800 && u < 0xE000 ? kReplacement : char32_t(u));
    }
    return out;
}

std::u32string decodeSingleByte(std::string_view bytes, bool macRoman)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        // Bytes below 0x80 are the same in both single-byte encodings; above that, ASCII has no
        // character and gives U+FFFD.
        if (c < 0x80)
            out.push_back(c);
        else
            out.push_back(macRoman ? char32_t(CarbonMacRomanToUnicode(c)) : kReplacement);
    }
    return out;
}

std::optional<std::string> encodeSingleByte(std::u32string_view text, bool macRoman)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        UInt8 byte = 0;
        // UniChar is 16 bits, so code points above 0xFFFF cannot be looked up and fail, as does
        // any code point from 0x80 up for ASCII.
        if (!macRoman || c > 0xFFFF || !CarbonMacRomanFromUnicode(static_cast<UniChar>(c), &byte))
            return std::nullopt;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::string encodeUtf16(std::u32string_view text)
{
    std::string out;
    auto put = [&](char16_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (char32_t c : text) {
        if (!TextCodec::isScalarValue(c))
            c = kReplacement;
        // Supplementary code points split into a pair: 0x1F600 − 0x10000 = 0xF600 gives D800 +
        // 0x3D and DC00 + 0x200.
        if (c >= 0x10000) {
            put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace

bool TextCodec::isKnownEncoding(uint32_t encoding)
{
    return isTextEncoding(encoding) || encoding == kRuntimeEncodingRawBytes;
}

bool TextCodec::isTextEncoding(uint32_t encoding)
{
    return encoding == kRuntimeEncodingMacRoman || encoding == kRuntimeEncodingUTF16 ||
           encoding == kRuntimeEncodingASCII || encoding == kRuntimeEncodingUTF8;
}

std::u32string TextCodec::decode(std::string_view bytes, uint32_t encoding)
{
    switch (encoding) {
    case kRuntimeEncodingUTF8:
        return decodeUtf8(bytes);
    case kRuntimeEncodingUTF16:
        return decodeUtf16(bytes);
    case kRuntimeEncodingASCII:
        return decodeSingleByte(bytes, false);
    default: // Mac Roman, raw bytes and anything unknown
        return decodeSingleByte(bytes, true);
    }
}

std::optional<std::string> TextCodec::encode(std::u32string_view text, uint32_t encoding)
{
    switch (encoding) {
    case kRuntimeEncodingUTF8:
        return utf8FromCodePoints(text);
    case kRuntimeEncodingUTF16:
        return encodeUtf16(text);
    case kRuntimeEncodingASCII:
        return encodeSingleByte(text, false);
    case kRuntimeEncodingMacRoman:
        return encodeSingleByte(text, true);
    // Raw bytes land here too, so text is never encoded into them.
    default:
        return std::nullopt;
    }
}

std::string TextCodec::toUtf8(std::string_view bytes, uint32_t encoding)
{
    // ASCII in UTF-8 decodes and encodes back to itself: the common case, without the round.
    if (encoding == kRuntimeEncodingUTF8 &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    return utf8FromCodePoints(decode(bytes, encoding));
}

std::string TextCodec::utf8FromCodePoints(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Invalid scalar values are replaced so the output is always well-formed UTF-8.
        if (!isScalarValue(c))
            c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes carry 11 bits: U+00E9 gives C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace fw
