#pragma once

#include "VendorError.h"

#include <plist/plist.h>

#include <cstddef>
#include <memory>
#include <optional>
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
// reference and would read the whole file as malformed, so it is read as a raw NUL, and such a
// text is no text to textOf(). libplist's own string getters assert on it.
class PropertyList
{
public:
    struct Limits {
        std::size_t maxBytes = 1024 * 1024;
        std::size_t maxContainers = 1000;
    };

    // Errors: TooLarge (size or containers over the limits), Malformed (empty, binary, not a
    // property list, or a root that is no dictionary).
    static Result<PlistPtr> readDictionary(std::string_view bytes, const Limits& limits);
    static Result<PlistPtr> readDictionary(std::string_view bytes) { return readDictionary(bytes, Limits{}); }

    // The text of a string node, read through its length; nothing for another node or a text
    // that holds a NUL.
    static std::optional<std::string> textOf(plist_t node);

    // The XML text of a node.
    static std::string toXml(plist_t node);

    // How often `needle` occurs in `text`, counting no further than `limit` + 1.
    static std::size_t countOccurrences(std::string_view text, std::string_view needle, std::size_t limit);
};

} // namespace vendor
