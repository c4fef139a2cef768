#pragma once

#include <optional>
#include <string>
#include <string_view>

// The generic URI syntax: checking a URL's text, splitting it into its parts, and the
// percent-encoding of paths.
class UrlSyntax
{
public:
    struct Parts {
        std::string_view scheme;    // without ':'; empty for a relative reference
        std::string_view authority; // without "//"
        bool hasAuthority = false;
        std::string_view path;
        std::string_view rest; // query and fragment, with their '?' or '#'
    };

    static bool isValid(std::string_view text);
    // For a valid text.
    static Parts split(std::string_view text);
    static bool isFileUrl(const Parts& parts);

    // Every byte outside the unreserved characters, the sub-delimiters, ':', '@' and '/'
    // becomes %XX.
    static std::string encodePath(std::string_view bytes);
    // Nothing for a malformed escape.
    static std::optional<std::string> decode(std::string_view text);

private:
    static bool isValidAuthority(std::string_view authority);
};
