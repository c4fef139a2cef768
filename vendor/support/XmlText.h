#pragma once

#include <string>
#include <string_view>

namespace vendor
{

// Text as XML 1.0 can hold it. XML holds only UTF-8 characters, and of those neither the
// surrogates, U+FFFE, U+FFFF nor the control characters other than tab, line feed and carriage
// return (NUL among them); a character reference cannot name them either. Every reader refuses
// a file that holds one. No state: any thread may call these.
class XmlText
{
public:
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

    // The text with U+FFFD in place of each character XML cannot hold, and of each maximal
    // ill-formed part of the UTF-8 (as Unicode recommends, so that a damaged sequence becomes
    // one U+FFFD and a lone byte never swallows the character after it); the rest is kept.
    static std::string writable(std::string_view text);
    static bool isWritable(std::string_view text);
};

} // namespace vendor
