#pragma once

#include "PluginSDK.h"

#include <CoreFoundation/CFString.h>

#include <string>
#include <string_view>

namespace vendor
{

// Framework strings as the vendor's libraries read and make them: every text goes through a
// CFString, so the framework's encodings (Mac Roman, ASCII, UTF-8, UTF-16) all arrive as UTF-8.
// Raw bytes, an unknown encoding and bytes that are not valid in their encoding read as Mac
// Roman, which takes any byte. A text ends at its first U+0000.
class RuntimeText
{
public:
    // A new CFString (the caller releases it); an empty one for a null string.
    static CFStringRef createCFString(const RuntimeString* string);
    static CFStringRef createCFString(std::string_view utf8);
    static std::string utf8(CFStringRef string);
    static std::string utf8(const RuntimeString* string);

    // Case-insensitive equality as Core Foundation folds letters (ASCII and Latin-1).
    static bool equalIgnoringCase(std::string_view a, std::string_view b);
};

} // namespace vendor
