/*
 * Maps text items between user data types, PNG keywords and TIFF tags, using one ten-row table
 * searched in order. It also converts text between ISO 8859-1 and UTF-8 for the formats that store
 * one or the other. asUtf8 decides which form incoming bytes are in.
 */
#include "TextKeys.h"

#include "QuickTime/Movies.h"

namespace qtime {

namespace {

constexpr TextKey kTextKeys[] = {
    {kUserDataTextFullName, "Title", 269},        // DocumentName
    {kUserDataTextAuthor, "Author", 315},         // Artist
    {kUserDataTextDescription, "Description", 270}, // ImageDescription
    {kUserDataTextCopyright, "Copyright", 33432},
    {kUserDataTextCreationDate, "Creation Time", 306}, // DateTime
    {kUserDataTextSoftware, "Software", 305},
    {kUserDataTextComment, "Comment", 0},
    {kUserDataTextDisclaimer, "Disclaimer", 0},
    {kUserDataTextWarning, "Warning", 0},
    {kUserDataTextOriginalSource, "Source", 0},
};

} // namespace

const TextKey* textKeyForType(OSType type)
{
    for (const TextKey& key : kTextKeys) {
        if (key.userDataType == type)
            return &key;
    }
    return nullptr;
}

const TextKey* textKeyForPngKeyword(std::string_view keyword)
{
    for (const TextKey& key : kTextKeys) {
        if (keyword == key.pngKeyword)
            return &key;
    }
    return nullptr;
}

const TextKey* textKeyForTiffTag(int tag)
{
    for (const TextKey& key : kTextKeys) {
        // The 0 in a row means TIFF has no tag for that item, so tag 0 never finds a row.
        if (key.tiffTag != 0 && key.tiffTag == tag)
            return &key;
    }
    return nullptr;
}

std::string latin1ToUtf8(std::string_view latin1)
{
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            // Each byte from 0x80 up becomes two bytes. For example, 0xE9 becomes 0xC3 0xA9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string utf8ToLatin1(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(char(c));
            ++i;
            continue;
        }
        // The length is read from the lead byte alone. A stray continuation byte counts as 1, and
        // a 3- or 4-byte sequence is skipped whole, each giving one '?'.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A 2-byte lead as the last byte of the text has no partner and becomes '?'. A complete
        // pair decodes: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
        if (length == 2 && i + 1 < utf8.size()) {
            const unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            out.push_back(code <= 0xFF ? char(code) : '?');
        } else {
            out.push_back('?');
        }
        i += std::size_t(length);
    }
    return out;
}

namespace {

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only the shape of each sequence is checked: a 1- to 4-byte lead byte pattern followed by
        // that many continuation bytes inside the text.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || length > text.size() - i)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

std::string asUtf8(std::string_view bytes)
{
    // Text that is structurally valid UTF-8 is kept as it is. Anything else is converted byte by
    // byte from ISO 8859-1.
    return isValidUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
}

bool fitsLatin1(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80)
            continue;
        // U+0080 to U+00FF are exactly the two-byte sequences that start with 0xC2 or 0xC3. Any
        // other byte from 0x80 up fails.
        if ((c != 0xC2 && c != 0xC3) || i + 1 == utf8.size() ||
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80)
            return false;
        ++i;
    }
    return true;
}

} // namespace qtime
