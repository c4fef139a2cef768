/*
 * Implements the 1-based, character-counting text functions by decoding each String into UTF-32
 * code points, working on positions there and encoding results back as UTF-8. Case-insensitive
 * searching, field splitting and comparison all run on case-folded copies; because folding maps
 * one code point to one, a position found in the folded copy also indexes the unfolded text.
 */
#include "StringFunctions.h"

#include "TextCodec.h"

#include <QChar>

#include <algorithm>

namespace fw {

namespace {

// Invalid sequences in the source arrive here as U+FFFD, so every count below takes each of them
// as one character.
std::u32string codePoints(const String& s)
{
    return TextCodec::decode(s.bytes(), s.encoding());
}

String fromCodePoints(std::u32string_view text)
{
    return String(TextCodec::utf8FromCodePoints(text));
}

// Case folding keeps one code point per code point, so positions stay comparable.
std::u32string folded(std::u32string text)
{
    for (char32_t& c : text)
        c = QChar::toCaseFolded(c);
    return text;
}

// Start of each field and the end of the last; fields are separated by the separator.
std::vector<std::size_t> fieldBounds(const std::u32string& text, const std::u32string& separator)
{
    // bounds starts with field 1 at 0 and gains one entry per separator, so its size is the field
    // count: "a,b," split at "," gives {0, 2, 4}, three fields, the last empty.
    std::vector<std::size_t> bounds{0};
    if (!separator.empty()) {
        const std::u32string haystack = folded(text);
        const std::u32string needle = folded(separator);
        // Matching resumes after the whole separator, so occurrences never overlap: "aaa" split at
        // "aa" finds one.
        for (std::size_t at = haystack.find(needle); at != std::u32string::npos;
             at = haystack.find(needle, at + needle.size()))
            bounds.push_back(at + needle.size());
    }
    return bounds;
}

} // namespace

int32_t CountFields(const String& text, const String& separator)
{
    const std::u32string t = codePoints(text);
    // Checked before splitting, since an empty text would otherwise still count one field.
    if (t.empty())
        return 0;
    return static_cast<int32_t>(std::min<std::size_t>(fieldBounds(t, codePoints(separator)).size(), INT32_MAX));
}

String NthField(const String& text, const String& separator, int32_t index)
{
    const std::u32string t = codePoints(text);
    const std::u32string sep = codePoints(separator);
    const auto bounds = fieldBounds(t, sep);
    if (t.empty() || index < 1 || static_cast<std::size_t>(index) > bounds.size())
        return String();
    const std::size_t start = bounds[static_cast<std::size_t>(index) - 1];
    // A field ends where the next one starts minus the separator's length; the last runs to the
    // end. With "a,b," and index 2: start 2, end 4 − 1 = 3, giving "b".
    const std::size_t end = static_cast<std::size_t>(index) < bounds.size()
                                ? bounds[static_cast<std::size_t>(index)] - sep.size()
                                : t.size();
    return fromCodePoints(std::u32string_view(t).substr(start, end - start));
}

int32_t InStr(const String& text, const String& find)
{
    return InStr(1, text, find);
}

int32_t InStr(int32_t start, const String& text, const String& find)
{
    const std::u32string needle = folded(codePoints(find));
    if (needle.empty())
        return 0;
    const std::u32string haystack = folded(codePoints(text));
    // Converts the 1-based start to an index: InStr(3, "abcabc", "b") searches from index 2, finds
    // index 4 and returns 5.
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= haystack.size())
        return 0;
    const std::size_t at = haystack.find(needle, from);
    return at == std::u32string::npos ? 0 : static_cast<int32_t>(at + 1);
}

String Mid(const String& text, int32_t start)
{
    return Mid(text, start, -1);
}

String Mid(const String& text, int32_t start, int32_t length)
{
    const std::u32string t = codePoints(text);
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= t.size() || length == 0)
        return String();
    // A negative length becomes npos, and substr clamps any count to the text's end.
    const std::size_t count = length < 0 ? std::u32string::npos : static_cast<std::size_t>(length);
    return fromCodePoints(std::u32string_view(t).substr(from, count));
}

int32_t Len(const String& text)
{
    return static_cast<int32_t>(std::min<std::size_t>(codePoints(text).size(), INT32_MAX));
}

String Left(const String& text, int32_t count)
{
    if (count <= 0)
        return String();
    const std::u32string t = codePoints(text);
    return fromCodePoints(std::u32string_view(t).substr(0, static_cast<std::size_t>(count)));
}

String Right(const String& text, int32_t count)
{
    if (count <= 0)
        return String();
    const std::u32string t = codePoints(text);
    // Clamped so a count past the length returns the whole text instead of a start before index 0.
    const std::size_t n = std::min(t.size(), static_cast<std::size_t>(count));
    return fromCodePoints(std::u32string_view(t).substr(t.size() - n));
}

String Chr(int32_t code)
{
    const char32_t c = code < 0 || !TextCodec::isScalarValue(static_cast<char32_t>(code))
                           ? char32_t(0xFFFD)
                           : static_cast<char32_t>(code);
    return fromCodePoints(std::u32string_view(&c, 1));
}

int compareText(const String& a, const String& b)
{
    const std::u32string fa = folded(codePoints(a));
    const std::u32string fb = folded(codePoints(b));
    // Orders by the code point values of the folded texts, not by any locale collation.
    return fa.compare(fb) < 0 ? -1 : fa == fb ? 0 : 1;
}

} // namespace fw
