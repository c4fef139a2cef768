#include "TextCodec.h"

#include "PluginSDK.h"

#include <array>

namespace fw {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Mac Roman 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4,
    0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF,
    0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020,
    0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4,
    0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202,
    0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1,
    0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3,
    0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A,
    0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC,
    0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF,
    0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

std::u32string decodeUtf8(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int extra = lead < 0x80                  ? 0
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3
                                                        : -1;
        if (extra < 0 || i + extra >= bytes.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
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
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        if (u >= 0xD800 && u < 0xDC00 && k + 1 < units) {
            const char16_t low = unit(k + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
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
        if (c < 0x80)
            out.push_back(c);
        else
            out.push_back(macRoman ? char32_t(kMacRomanHigh[c - 0x80]) : kReplacement);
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
        if (!macRoman)
            return std::nullopt;
        std::size_t k = 0;
        while (k < kMacRomanHigh.size() && kMacRomanHigh[k] != c)
            ++k;
        if (k == kMacRomanHigh.size())
            return std::nullopt;
        out.push_back(static_cast<char>(0x80 + k));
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
    default:
        return std::nullopt;
    }
}

std::string TextCodec::toUtf8(std::string_view bytes, uint32_t encoding)
{
    return utf8FromCodePoints(decode(bytes, encoding));
}

std::string TextCodec::utf8FromCodePoints(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (!isScalarValue(c))
            c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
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
