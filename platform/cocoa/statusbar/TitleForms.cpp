#include "TitleForms.h"

#include <QChar>

#include <algorithm>
#include <optional>

using cocoa::AttributedRun;
using cocoa::AttributedText;

namespace {

bool isBlank(char16_t c)
{
    return QChar(c).isSpace() || c == 0x2028 || c == 0x2029;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

AttributedText slice(const AttributedText& text, size_t start, size_t length)
{
    AttributedText result;
    const size_t end = start + length;
    for (const AttributedRun& run : text.runs()) {
        const size_t from = std::max(start, run.start);
        const size_t to = std::min(end, run.start + run.length);
        if (from < to)
            result.append(std::u16string_view(text.text()).substr(from, to - from),
                          run.attributes);
    }
    return result;
}

bool hasDigit(const AttributedText& word)
{
    return std::any_of(word.text().begin(), word.text().end(), isDigit);
}

// "12.34GB" is 12.34 and "GB": the position of the fraction's last digit, when the word starts
// with a number that has one.
std::optional<size_t> lastFractionDigit(const AttributedText& word)
{
    const std::u16string& text = word.text();
    size_t i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == 0 || i + 1 >= text.size() || (text[i] != u'.' && text[i] != u',') ||
        !isDigit(text[i + 1]))
        return std::nullopt;
    size_t end = i + 1;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - 1;
}

// The word with its number cut by one digit toward zero; "12.3" gives "12", not "12.".
std::optional<AttributedText> shortened(const AttributedText& word)
{
    const std::optional<size_t> last = lastFractionDigit(word);
    if (!last)
        return std::nullopt;
    const std::u16string& text = word.text();
    const bool onlyDigit = !isDigit(text[*last - 1]);
    const size_t cutFrom = onlyDigit ? *last - 1 : *last;
    AttributedText result = slice(word, 0, cutFrom);
    const size_t rest = *last + 1;
    const AttributedText suffix = slice(word, rest, text.size() - rest);
    for (const AttributedRun& run : suffix.runs())
        result.append(std::u16string_view(suffix.text()).substr(run.start, run.length),
                      run.attributes);
    return result;
}

} // namespace

TitleForms::Words TitleForms::wordsOf(const AttributedText& title)
{
    Words words;
    const std::u16string& text = title.text();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (i > start)
            words.push_back(slice(title, start, i - start));
    }
    return words;
}

std::vector<TitleForms::Words> TitleForms::of(const AttributedText& title)
{
    std::vector<Words> forms;
    Words words = wordsOf(title);
    if (words.empty())
        return forms;
    forms.push_back(words);
    const auto firstWithDigit = std::find_if(words.begin(), words.end(), hasDigit);
    if (firstWithDigit != words.begin() && firstWithDigit != words.end()) {
        words.erase(words.begin(), firstWithDigit);
        forms.push_back(words);
    }
    const auto number = std::find_if(words.begin(), words.end(),
                                      [](const AttributedText& w) { return lastFractionDigit(w).has_value(); });
    if (number == words.end())
        return forms;
    while (const std::optional<AttributedText> shorter = shortened(*number)) {
        *number = *shorter;
        forms.push_back(words);
    }
    return forms;
}
