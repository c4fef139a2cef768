/*
 * Checks URL text against the generic URI grammar, splits it into scheme, authority, path and the
 * query-with-fragment tail, and converts paths to and from percent-encoding. isValid runs an
 * escape and character pass over the whole text, then the scheme test, then split, then the
 * authority and bracket checks. split repeats the scheme test, so it reads a valid text the same
 * way isValid did. Parts holds views into the caller's text, which must outlive them.
 */
#include "CoreFoundation/UrlSyntax.h"

#include <algorithm>
#include <cstring>

namespace
{

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || std::strchr("-._~", c) != nullptr;
}

bool isSubDelimiter(char c)
{
    return c != '\0' && std::strchr("!$&'()*+,;=", c) != nullptr;
}

// A character that may stand in a URL at all ('%' is checked with its two digits).
bool isUrlCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || (c != '\0' && std::strchr(":/?#[]@", c));
}

bool isPathCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
}

// A '%' at i followed by two hex digits.
bool isEscapeAt(std::string_view text, size_t i)
{
    // Needs two characters after i: for "a%4" with i at 1, 3 < 3 fails, so a '%' near the end is
    // malformed.
    return i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0;
}

// Only the ASCII characters listed above pass, so a space or any byte of 0x80 and above makes the
// text invalid.
bool escapesAreWellFormed(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (!isEscapeAt(text, i))
                return false;
            i += 2;
        } else if (!isUrlCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view scheme)
{
    // A letter first, then letters, digits, '+', '-' or '.': "svn+ssh" passes, while "1x" and ""
    // do not.
    return !scheme.empty() && isAlpha(scheme[0]) &&
           std::all_of(scheme.begin(), scheme.end(), [](char c) {
               return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
           });
}

bool hasBrackets(std::string_view text)
{
    return text.find_first_of("[]") != std::string_view::npos;
}

} // namespace

bool UrlSyntax::isValid(std::string_view text)
{
    if (!escapesAreWellFormed(text))
        return false;
    const size_t hash = text.find('#');
    if (hash != std::string_view::npos && text.find('#', hash + 1) != std::string_view::npos)
        return false;
    // A ':' before any '/', '?' or '#' ends a scheme; a relative reference cannot have one there.
    const size_t colon = text.find(':');
    // find_first_of gives npos when none of "/?#" occurs, so in "mailto:x" the colon counts and
    // "mailto" must be a valid scheme; in "a/b:c" the colon follows '/' and is path text.
    if (colon != std::string_view::npos && colon < text.find_first_of("/?#") &&
        !isValidScheme(text.substr(0, colon)))
        return false;
    const Parts parts = split(text);
    if (parts.hasAuthority && !isValidAuthority(parts.authority))
        return false;
    // Brackets may stand only in the authority, even though isUrlCharacter let them through.
    return !hasBrackets(parts.path) && !hasBrackets(parts.rest);
}

UrlSyntax::Parts UrlSyntax::split(std::string_view text)
{
    Parts parts;
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos && colon < text.find_first_of("/?#") &&
        isValidScheme(text.substr(0, colon))) {
        parts.scheme = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const size_t end = std::min(text.find_first_of("/?#"), text.size());
        parts.hasAuthority = true;
        parts.authority = text.substr(0, end);
        text.remove_prefix(end);
    }
    const size_t pathEnd = std::min(text.find_first_of("?#"), text.size());
    parts.path = text.substr(0, pathEnd);
    parts.rest = text.substr(pathEnd);
    return parts;
}

bool UrlSyntax::isValidAuthority(std::string_view authority)
{
    // The last '@' ends the user info, so a second '@' left inside it makes the authority invalid.
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (hasBrackets(userInfo) || userInfo.find('@') != std::string_view::npos)
            return false;
        authority.remove_prefix(at + 1);
    }
    std::string_view port;
    // IP literal: only hex digits, ':', '.' and 'v' may stand inside, and ']' is followed by
    // nothing or by ':' and the port, so "[::1]:8080" gives port "8080".
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view literal = authority.substr(1, close - 1);
        if (literal.empty() ||
            literal.find_first_not_of("0123456789abcdefABCDEF:.vV") != std::string_view::npos)
            return false;
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':')
            return false;
        port = after.empty() ? after : after.substr(1);
    } else {
        // Without brackets the first ':' starts the port, so "h:1:2" leaves "1:2", which fails the
        // digit test; an empty port passes.
        const size_t colon = authority.find(':');
        if (hasBrackets(authority.substr(0, colon)))
            return false;
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    }
    return std::all_of(port.begin(), port.end(), isDigit);
}

bool UrlSyntax::isFileUrl(const Parts& parts)
{
    // OR-ing 0x20 lowers an ASCII capital, so "FILE" and "File" match; the length test keeps
    // "files" out.
    return parts.scheme.size() == 4 && std::equal(parts.scheme.begin(), parts.scheme.end(), "file",
                                                  [](char a, char b) { return (a | 0x20) == b; });
}

std::string UrlSyntax::encodePath(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // '%' is not a path character, so "%41" becomes "%2541"; a space becomes "%20", and '?'
        // and '#' are escaped as well.
        if (isPathCharacter(c)) {
            out.push_back(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> UrlSyntax::decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Any '%' without two hex digits after it refuses the whole text, as in "a%2" or "%zz";
        // other characters are copied unchecked.
        if (!isEscapeAt(text, i))
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, the byte '/'; the loop then steps past both digits.
        out.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
        i += 2;
    }
    return out;
}
