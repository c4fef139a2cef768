/*
 * Converts between byte encodings and UTF-16 units for Mac Roman, ASCII, UTF-8 and UTF-16. decode
 * checks that input is well formed, and reads a byte order mark only for external representations.
 * encode refuses any unit the target cannot hold, while encodeUtf8 in lossy mode writes U+FFFD for
 * each lone surrogate.
 */
#include "CoreFoundation/TextCodec.h"

#include "CoreFoundation/MacRoman.h"

#include <bit>
#include <cstring>

namespace
{

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Writes cp at out[at] (one unit or a surrogate pair); returns the index after it.
size_t putCodePoint(std::u16string& out, size_t at, char32_t cp)
{
    // For a code point above the BMP, e.g. U+1F600, 0xF600 >> 10 = 0x3D gives 0xD83D and 0xF600 &
    // 0x3FF = 0x200 gives 0xDE00.
    if (cp < 0x10000) {
        out[at] = char16_t(cp);
        return at + 1;
    }
    cp -= 0x10000;
    out[at] = char16_t(0xD800 + (cp >> 10));
    out[at + 1] = char16_t(0xDC00 + (cp & 0x3FF));
    return at + 2;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // For example, U+00E9 falls in the two-byte case and becomes 0xC3 0xA9.
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Length of the sequence a UTF-8 lead byte starts, and the smallest code point it may encode
// (anything below is an overlong form).
bool utf8Lead(uint8_t lead, size_t* length, char32_t* minimum, char32_t* bits)
{
    // Leads 0xC0 and 0xC1, 0xF5-0xFF and continuation bytes are refused, so the caller rejects the
    // sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        *length = 2, *minimum = 0x80, *bits = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        *length = 3, *minimum = 0x800, *bits = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        *length = 4, *minimum = 0x10000, *bits = lead & 0x07;
    } else {
        return false;
    }
    return true;
}

// One unit in a single-byte encoding: ASCII or Mac Roman.
std::optional<uint8_t> encodeByte(char16_t unit, CFStringEncoding encoding)
{
    if (encoding == kCFStringEncodingMacRoman)
        return MacRoman::fromUnicode(unit);
    // ASCII has no byte for any unit of 0x80 or more.
    if (unit < 0x80)
        return uint8_t(unit);
    return std::nullopt;
}

} // namespace

size_t TextCodec::maxBytesPerUnit(CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingASCII:
        return 1;
    case kCFStringEncodingUTF16:
        return 2;
    case kCFStringEncodingUTF8:
        return 3; // a surrogate pair is 2 units and 4 bytes
    default:
        return 0;
    }
}

std::optional<std::u16string> TextCodec::decode(std::span<const uint8_t> bytes,
                                                CFStringEncoding encoding, bool external)
{
    switch (encoding) {
    case kCFStringEncodingMacRoman: {
        // Every Mac Roman byte maps to a unit, so this case never fails.
        std::u16string out(bytes.size(), u'\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            out[i] = MacRoman::toUnicode(bytes[i]);
        return out;
    }
    case kCFStringEncodingASCII: {
        std::u16string out(bytes.size(), u'\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] >= 0x80)
                return std::nullopt;
            out[i] = char16_t(bytes[i]);
        }
        return out;
    }
    case kCFStringEncodingUTF8:
        // The UTF-8 byte order mark is removed only from an external representation.
        if (external && bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB &&
            bytes[2] == 0xBF)
            bytes = bytes.subspan(3);
        return decodeUtf8(bytes);
    case kCFStringEncodingUTF16:
        return decodeUtf16(bytes, external);
    default:
        return std::nullopt;
    }
}

std::optional<std::u16string> TextCodec::decodeUtf8(std::span<const uint8_t> bytes)
{
    // Never more units than bytes (four bytes make at most a surrogate pair): write in place
    // and cut to the units made.
    std::u16string out(bytes.size(), u'\0');
    size_t made = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t lead = bytes[i];
        if (lead < 0x80) {
            out[made++] = char16_t(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t minimum = 0, cp = 0;
        // A sequence cut short by the end of the input is refused.
        if (!utf8Lead(lead, &length, &minimum, &cp) || bytes.size() - i < length)
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // For 0xC3 0xA9, bits start at 0x03 and (0x03 << 6) | 0x29 gives 0xE9.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms (e.g. 0xE0 0x80 0x80 decodes to 0, below 0x800), values above 0x10FFFF
        // and encoded surrogates are all refused.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        made = putCodePoint(out, made, cp);
        i += length;
    }
    out.resize(made);
    return out;
}

std::optional<std::u16string> TextCodec::decodeUtf16(std::span<const uint8_t> bytes, bool external)
{
    // An odd byte count cannot form whole units.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    bool swap = false;
    if (external && bytes.size() >= 2) {
        const bool bigMark = bytes[0] == 0xFE && bytes[1] == 0xFF;
        const bool littleMark = bytes[0] == 0xFF && bytes[1] == 0xFE;
        if (bigMark || littleMark) {
            // Bytes are swapped when the mark's order differs from the native one; with no mark,
            // native order is used.
            swap = bigMark != (std::endian::native == std::endian::big);
            bytes = bytes.subspan(2);
        }
    }
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        uint16_t unit;
        std::memcpy(&unit, bytes.data() + 2 * i, 2);
        out[i] = char16_t(swap ? uint16_t((unit >> 8) | (unit << 8)) : unit);
    }
    return out;
}

std::optional<std::string> TextCodec::encode(std::u16string_view units, CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingASCII: {
        std::string out(units.size(), '\0');
        for (size_t i = 0; i < units.size(); ++i) {
            const auto byte = encodeByte(units[i], encoding);
            if (!byte)
                return std::nullopt;
            out[i] = char(*byte);
        }
        return out;
    }
    case kCFStringEncodingUTF8:
        return encodeUtf8(units, false);
    case kCFStringEncodingUTF16: {
        // Units are written in native byte order, without a byte order mark.
        std::string out(units.size() * 2, '\0');
        if (!units.empty())
            std::memcpy(out.data(), units.data(), out.size());
        return out;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> TextCodec::encodeUtf8(std::u16string_view units, bool lossy)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        char32_t cp = unit;
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (!lossy)
                return std::nullopt;
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string TextCodec::toUtf8Lossy(std::u16string_view units)
{
    // In lossy mode encodeUtf8 never returns nullopt, so the dereference always finds a value.
    return *encodeUtf8(units, true);
}
