#include "TitleForms.h"

#include "TitleFigure.h"

#include <QChar>

#include <algorithm>
#include <array>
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

namespace {

using Form = TitleForms::Form;
using Words = TitleForms::Words;

// The number as a word: the title's own characters where it still starts the word, otherwise
// (a number moved to another unit, or ".05" written "0.05") in the attributes of its first.
AttributedText numberWord(const AttributedText& word, const std::u16string& number)
{
    if (word.text().starts_with(number))
        return slice(word, 0, number.size());
    return AttributedText::plain(number, word.attributesAt(0));
}

std::optional<TitleFigure> figureOf(const Words& words)
{
    if (words.empty() || words.size() > 2)
        return std::nullopt;
    return TitleFigure::read(words[0].text(), words.size() == 2 ? words[1].text() : u"");
}

void addFigureForms(std::vector<Form>& forms, const Words& words, const TitleFigure& figure)
{
    const AttributedText& number = words[0];
    const size_t length = figure.numberLength();
    const AttributedText unit =
        words.size() == 2 ? words[1] : slice(number, length, number.text().size() - length);
    const std::vector<TitleFigure::Reading> cuts = figure.cuts();
    for (const TitleFigure::Reading& cut : cuts)
        forms.push_back({{numberWord(number, cut.number)}, {unit}, false});
    for (const TitleFigure::Reading& other : figure.converted())
        forms.push_back({{numberWord(number, other.number)},
                         {AttributedText::plain(other.unit, unit.attributesAt(0))}, true});
    for (const TitleFigure::Reading& cut : cuts)
        forms.push_back({{numberWord(number, cut.number)}, {}, false});
}

// The units of a duration, largest first ("m" is minutes, as in "1h 20m").
constexpr std::array<std::u16string_view, 7> kDurationUnits{u"y", u"w", u"d", u"h", u"min", u"m", u"s"};

// How large the unit of a count such as "3d", "12h" or "45min" is (0 for the largest), when the
// word is a whole number and a unit of a duration.
std::optional<size_t> countUnitRank(const AttributedText& word)
{
    const std::u16string_view text = word.text();
    const size_t digits = std::find_if_not(text.begin(), text.end(), isDigit) - text.begin();
    const auto unit = std::find(kDurationUnits.begin(), kDurationUnits.end(), text.substr(digits));
    if (digits == 0 || unit == kDurationUnits.end())
        return std::nullopt;
    return size_t(unit - kDurationUnits.begin());
}

// A duration written largest unit first: dropping its last counts cuts it toward zero.
bool isDuration(const Words& words)
{
    std::optional<size_t> previous;
    for (const AttributedText& word : words) {
        const std::optional<size_t> rank = countUnitRank(word);
        if (!rank || (previous && *rank <= *previous))
            return false;
        previous = rank;
    }
    return words.size() > 1;
}

bool isZeroCount(const AttributedText& word)
{
    const std::u16string& text = word.text();
    const auto letters = std::find_if_not(text.begin(), text.end(), isDigit);
    return std::all_of(text.begin(), letters, [](char16_t c) { return c == u'0'; });
}

void addForm(std::vector<Form>& forms, Words lead)
{
    Form form{std::move(lead), {}, false};
    if (forms.empty() || forms.back() != form)
        forms.push_back(std::move(form));
}

// A duration in counts, largest unit first ("3d 4h"): without the leading counts that are zero
// ("0d 5h" is "5h"), then its smaller counts dropped one by one, which cuts it toward zero as the
// figure's digits are cut ("3d" for 3d 23h, never more than there is).
void addCountForms(std::vector<Form>& forms, Words words)
{
    if (!isDuration(words))
        return;
    while (words.size() > 1 && isZeroCount(words.front()))
        words.erase(words.begin());
    addForm(forms, words);
    while (words.size() > 1) {
        words.pop_back();
        addForm(forms, words);
    }
}

void addCutForms(std::vector<Form>& forms, Words words)
{
    forms.push_back({words, {}, false});
    const auto number = std::find_if(words.begin(), words.end(), [](const AttributedText& w) {
        return lastFractionDigit(w).has_value();
    });
    if (number == words.end())
        return;
    while (const std::optional<AttributedText> shorter = shortened(*number)) {
        *number = *shorter;
        forms.push_back({words, {}, false});
    }
}

} // namespace

std::vector<TitleForms::Form> TitleForms::of(const AttributedText& title)
{
    std::vector<Form> forms;
    const Words words = wordsOf(title);
    const auto firstWithDigit = std::find_if(words.begin(), words.end(), hasDigit);
    if (firstWithDigit != words.begin())
        forms.push_back({words, {}, false});
    if (firstWithDigit == words.end())
        return forms;
    const Words rest(firstWithDigit, words.end());
    if (const std::optional<TitleFigure> figure = figureOf(rest))
        addFigureForms(forms, rest, *figure);
    else
        addCutForms(forms, rest);
    addCountForms(forms, rest);
    return forms;
}
