/*
 * Reads a byte amount from a title's word or words into digit strings and a unit index, then gives
 * shorter forms by string operations alone. read fills the decimal and the unit. cuts drops
 * fraction digits, longest form first. converted moves whole digits across the point in steps of
 * three to a neighbouring unit, then hands the result to the same cutting. Nothing is computed as
 * a value, so nothing is rounded.
 */
#include "TitleFigure.h"

#include <algorithm>
#include <array>

namespace {

// Each unit is 1000 of the one before: the desktop's file managers count that way, and so do
// the titles of this system.
constexpr std::array<std::u16string_view, 7> kUnits{u"B", u"kB", u"MB", u"GB", u"TB", u"PB", u"EB"};
constexpr size_t kUnitStep = 3; // digits between neighbouring units
constexpr size_t kMaxDecimals = 2;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The table holds only "kB", so "KB" is mapped to its index by hand. Any other unit must match
// exactly, case included.
std::optional<size_t> unitIndex(std::u16string_view unit)
{
    if (unit == u"KB")
        return 1;
    const auto found = std::find(kUnits.begin(), kUnits.end(), unit);
    return found == kUnits.end() ? std::nullopt : std::optional<size_t>(size_t(found - kUnits.begin()));
}

// An empty or all-zero input gives an empty string: "000" gives "".
std::u16string withoutLeadingZeros(std::u16string_view digits)
{
    const size_t first = digits.find_first_not_of(u'0');
    return std::u16string(first == std::u16string_view::npos ? std::u16string_view()
                                                              : digits.substr(first));
}

// The digits shown from the first that is not zero: "0.42" shows two, "10" two, ".05" one.
size_t significantDigits(std::u16string_view whole, std::u16string_view fraction)
{
    return withoutLeadingZeros(std::u16string(whole) + std::u16string(fraction)).size();
}

bool allZeros(std::u16string_view digits)
{
    return digits.find_first_not_of(u'0') == std::u16string_view::npos;
}

bool isZero(std::u16string_view whole, std::u16string_view fraction)
{
    return allZeros(whole) && allZeros(fraction);
}

} // namespace

std::optional<TitleFigure> TitleFigure::read(std::u16string_view word, std::u16string_view next)
{
    TitleFigure figure;
    size_t i = 0;
    while (i < word.size() && isDigit(word[i]))
        figure.m_decimal.whole.push_back(word[i++]);
    // A separator counts only when a digit follows it. "12." leaves "." as the suffix, which
    // matches no unit, and ".05" reads with an empty whole part.
    if (i + 1 < word.size() && (word[i] == u'.' || word[i] == u',') && isDigit(word[i + 1])) {
        figure.m_decimal.separator = word[i++];
        while (i < word.size() && isDigit(word[i]))
            figure.m_decimal.fraction.push_back(word[i++]);
    }
    // Nothing numeric was read, as in "GB" or "-5".
    if (i == 0)
        return std::nullopt;
    const std::u16string_view suffix = word.substr(i);
    if (!suffix.empty() && !next.empty())
        return std::nullopt;
    const std::optional<size_t> unit = unitIndex(suffix.empty() ? next : suffix);
    if (!unit)
        return std::nullopt;
    figure.m_unit = *unit;
    // For "12.34GB" this is 5.
    figure.m_length = i;
    return figure;
}

std::vector<TitleFigure::Reading> TitleFigure::cutsOf(const Decimal& decimal,
                                                     std::u16string_view unit)
{
    std::vector<Reading> readings;
    // "79.40" needs 2 significant digits. "0.05" has only one, so its single digit must stay.
    const size_t needed = std::min<size_t>(2, significantDigits(decimal.whole, decimal.fraction));
    const std::u16string whole = decimal.whole.empty() ? std::u16string(u"0") : decimal.whole;
    // kept runs from the fraction's full size down to 0. Testing kept-- > 0 stops before the
    // unsigned value wraps.
    for (size_t kept = decimal.fraction.size() + 1; kept-- > 0;) {
        const std::u16string_view fraction = std::u16string_view(decimal.fraction).substr(0, kept);
        // Cutting zeros loses nothing; cut below two significant digits, a number no longer
        // says how much is left.
        const bool exact = allZeros(std::u16string_view(decimal.fraction).substr(kept));
        // Each further cut only loses more, so the loop stops. With "79.40": "79.4" drops a zero,
        // and "79" keeps 2 digits, giving three readings. With "0.05", cutting to "0.0" leaves 0
        // digits, so it gives one reading.
        if (!exact && significantDigits(decimal.whole, fraction) < needed)
            break;
        std::u16string number = whole;
        if (!fraction.empty())
            number += decimal.separator + std::u16string(fraction);
        readings.push_back({number, std::u16string(unit)});
    }
    return readings;
}

std::vector<TitleFigure::Reading> TitleFigure::cuts() const
{
    return cutsOf(m_decimal, kUnits[m_unit]);
}

std::vector<TitleFigure::Reading> TitleFigure::converted() const
{
    Decimal decimal = m_decimal;
    // Leading zeros are stripped so the digit count reflects size: "0012" has 2.
    decimal.whole = withoutLeadingZeros(decimal.whole);
    // Zero has no unit in which it lies between 1 and 1000.
    if (isZero(decimal.whole, decimal.fraction))
        return {};
    size_t unit = m_unit;
    // 1500.00 GB: whole "1500" has 4 digits, so it becomes whole "1" and fraction "50000" in TB.
    // EB is the last unit.
    while (decimal.whole.size() > kUnitStep && unit + 1 < kUnits.size()) {
        const size_t keep = decimal.whole.size() - kUnitStep;
        decimal.fraction = decimal.whole.substr(keep) + decimal.fraction;
        decimal.whole.resize(keep);
        ++unit;
    }
    while (decimal.whole.empty() && unit > 0) {
        // Zeros are padded on the right so a three-digit shift keeps the value: .05 GB pads "05"
        // to "050", giving 50 MB.
        decimal.fraction.resize(std::max(decimal.fraction.size(), kUnitStep), u'0');
        decimal.whole = withoutLeadingZeros(decimal.fraction.substr(0, kUnitStep));
        decimal.fraction.erase(0, kUnitStep);
        --unit;
    }
    // The number already lies between 1 and 1000 in its own unit.
    if (unit == m_unit)
        return {};
    // Truncated, not rounded: 1 TB with fraction "50000" becomes "1.50", which cuts to "1.50" and
    // "1.5".
    decimal.fraction.resize(std::min(decimal.fraction.size(), kMaxDecimals));
    return cutsOf(decimal, kUnits[unit]);
}
