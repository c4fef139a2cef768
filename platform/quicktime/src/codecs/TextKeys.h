#pragma once

#include <MacTypes.h>

#include <string>
#include <string_view>

namespace qtime {

// The text items that image files and user data share: one row per item, with the PNG keyword
// and the TIFF tag that hold it. A type or keyword that no row names is not carried over.
struct TextKey {
    OSType userDataType; // '(c)nam' ...
    const char* pngKeyword;
    int tiffTag;         // 0: TIFF has no tag for it
};

const TextKey* textKeyForType(OSType type);
const TextKey* textKeyForPngKeyword(std::string_view keyword);
const TextKey* textKeyForTiffTag(int tag);

// ISO 8859-1 bytes as UTF-8, and back (characters beyond U+00FF become '?').
std::string latin1ToUtf8(std::string_view latin1);
std::string utf8ToLatin1(std::string_view utf8);
// Bytes of unknown encoding as UTF-8: valid UTF-8 stays, anything else is read as ISO 8859-1.
std::string asUtf8(std::string_view bytes);
// True when every character of the UTF-8 text is below U+0100.
bool fitsLatin1(std::string_view utf8);

} // namespace qtime
