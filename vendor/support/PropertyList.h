#pragma once

#include "VendorError.h"

#include <plist/plist.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vendor
{

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
// An owned libplist node (plist_t).
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// XML property lists whose root is a dictionary, read with bounds. libplist's parser and its
// tree functions recurse, so nesting is bounded before the text reaches them: a container is
// opened only by the bytes "<array" or "<dict", and their count bounds the depth.
//
// A UTF-8 byte order mark before the text is skipped (some editors write one). A text value may
// hold a NUL, written raw or as a character reference ("&#0;", "&#x0;"): libplist refuses the
// reference and would read the whole file as malformed, and of a raw one it keeps only what
// stands before it. Such a text is read with U+FFFD in the NUL's place and the rest kept, and a
// dictionary's text that held a NUL is no text to Dictionary::text(), as the program reads
// none. libplist's own string getters assert on a text with a NUL.
class PropertyList
{
public:
    struct Limits {
        std::size_t maxBytes = 1024 * 1024;
        std::size_t maxContainers = 1000;
    };

    // A root dictionary as read, and the keys of its texts that held a NUL.
    struct Dictionary {
        PlistPtr values;
        std::set<std::string> keysOfTextsWithNul;

        // The text under a key; nothing for another value, no value, or a text that held a NUL.
        std::optional<std::string> text(const std::string& key) const;
    };

    // Errors: TooLarge (size or containers over the limits), Malformed (empty, binary, not a
    // property list, or a root that is no dictionary).
    static Result<Dictionary> readDictionary(std::string_view bytes, const Limits& limits);
    static Result<Dictionary> readDictionary(std::string_view bytes) { return readDictionary(bytes, Limits{}); }

    // The text of a string node, read through its length; nothing for another node or a text
    // that holds a NUL.
    static std::optional<std::string> textOf(plist_t node);

    // The XML text of a node, always well-formed: every text and key that XML cannot hold is
    // first rewritten in the node itself as XmlText::writable gives it (U+FFFD in place of what
    // cannot be held, the rest kept), so that the node holds what the XML says.
    static std::string toXml(plist_t node);

    // How often `needle` occurs in `text`, counting no further than `limit` + 1.
    static std::size_t countOccurrences(std::string_view text, std::string_view needle, std::size_t limit);
};

} // namespace vendor
