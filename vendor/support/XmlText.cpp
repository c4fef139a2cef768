#include "XmlText.h"

#include <cstdint>

namespace vendor
{

namespace
{

// One step through UTF-8: a whole character (`length` bytes, `code`), or, when `wellFormed` is
// false, the maximal ill-formed part of `length` bytes (at least one) that goes instead.
struct Step {
    std::size_t length = 1;
    bool wellFormed = false;
    char32_t code = 0;
};

Step step(std::string_view text)
{
    const auto byte = [&](std::size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return {1, true, lead};
    // The well-formed byte sequences of the Unicode standard (table 3-7): the second byte's range
    // depends on the lead byte, which leaves out overlong forms, surrogates and code points
    // beyond U+10FFFF.
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t at = 1; at < length; ++at) {
        if (at == text.size() || byte(at) < low || byte(at) > high)
            return {at, false, 0};
        code = (code << 6) | (byte(at) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {length, true, code};
}

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           c >= 0x10000;
}

} // namespace

bool XmlText::isWritable(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const Step next = step(text.substr(at));
        if (!next.wellFormed || !isXmlCharacter(next.code))
            return false;
        at += next.length;
    }
    return true;
}

std::string XmlText::writable(std::string_view text)
{
    if (isWritable(text))
        return std::string(text);
    std::string result;
    result.reserve(text.size() + kReplacement.size());
    for (std::size_t at = 0; at < text.size();) {
        const Step next = step(text.substr(at));
        if (next.wellFormed && isXmlCharacter(next.code))
            result.append(text.substr(at, next.length));
        else
            result.append(kReplacement);
        at += next.length;
    }
    return result;
}

} // namespace vendor
