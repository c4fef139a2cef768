// The number functions of StringFunctions.h: Str, Val, Format and toInt32.
#include "StringFunctions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace fw {

namespace {

// A finite value's shortest decimal form: its digits (no leading zero unless the value is 0)
// and the count of digits before the decimal point, which may be negative or past the digits.
struct DecimalDigits {
    // The significant digits without sign or point; for 123.45 this is "12345".
    std::string digits;
    // For 123.45 this is 3, for 0.5 it is 0, and for 0.05 it is -1.
    int pointPosition = 0;
    bool negative = false;
};

// Takes to_chars' shortest round-trip digits in scientific form and splits them into sign, digits
// and exponent. For example, -0.05 gives "-5e-02": negative, digits "5", pointPosition -1. Zero
// gives "0e+00": digits "0", pointPosition 1.
DecimalDigits shortestDigits(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    DecimalDigits d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    int exponent = 0;
    // The '+' of the exponent is skipped because from_chars accepts a leading '-' but not '+'.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    d.pointPosition = exponent + 1;
    return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void roundDigits(DecimalDigits& d, int decimals)
{
    // keep is the number of leading digits that stay; digits "12345" at point 3 rounded to 1
    // decimal give keep 4.
    const long keep = static_cast<long>(d.pointPosition) + decimals;
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    // The first significant digit lies at least two places past the last kept decimal, so the
    // value rounds to zero. For example, 0.004 to 1 decimal gives keep -1.
    if (keep < 0) {
        d.digits.assign(1, '0'); // not = "0": GCC 12 reports a false -Wrestrict at -O2
        d.pointPosition = 1;
        return;
    }
    // Only the first dropped digit decides, and since the digits are the magnitude this rounds
    // half away from zero: "125" at point 1 to 1 decimal drops '5' and becomes "13", which is 1.3.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up)
        return;
    // The carry turns trailing 9s into 0s. When it runs off the front, a 1 is prepended: 9.96 to 1
    // decimal turns "99" into "00", then into "100" at point 2, which is 10.0.
    long i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
        d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointPosition;
    }
}

char digitAt(const DecimalDigits& d, long position)
{
    // Positions before the first digit or after the last read as '0', which pads both sides.
    return position >= 0 && position < static_cast<long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(position)] : '0';
}

struct NumberPattern {
    std::string prefix, suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasNumber = false;
};

// The number part is the first run of '#', '0', '.' and ','. Text before it becomes the prefix and
// text after it the suffix. For example, "$#,##0.00 USD" gives prefix "$", suffix " USD",
// grouping, 1 integer digit and exactly 2 decimals.
NumberPattern parsePattern(const std::string& pattern)
{
    NumberPattern p;
    const std::size_t begin = pattern.find_first_of("#0.,");
    if (begin == std::string::npos) {
        // With no number characters, the whole pattern is the prefix, and Format prints it as it
        // stands.
        p.prefix = pattern;
        return p;
    }
    std::size_t end = pattern.find_first_not_of("#0.,", begin);
    if (end == std::string::npos)
        end = pattern.size();
    p.hasNumber = true;
    p.prefix = pattern.substr(0, begin);
    p.suffix = pattern.substr(end);
    bool fraction = false;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = pattern[i];
        if (c == '.')
            fraction = true;
        else if (c == ',' && !fraction)
            p.grouping = true;
        else if (fraction && (c == '0' || c == '#')) {
            // minDecimals reaches the last '0' among the fraction places, so "0.0##" keeps 1 to 3
            // decimals and "0.#0" always keeps 2. A ',' after the point and a '#' before it count
            // for nothing.
            ++p.maxDecimals;
            if (c == '0')
                p.minDecimals = p.maxDecimals;
        }
        else if (c == '0')
            ++p.minIntegerDigits;
    }
    return p;
}

std::string integerText(const DecimalDigits& d, const NumberPattern& p)
{
    // The integer digits are read up to the point, stripped of leading zeros, then padded back to
    // minIntegerDigits. With "#.##", 0.5 therefore has an empty integer part and prints as ".5".
    std::string digits;
    for (long i = 0; i < d.pointPosition; ++i)
        digits.push_back(digitAt(d, i));
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    digits.erase(0, firstNonZero == std::string::npos ? digits.size() : firstNonZero);
    if (digits.size() < static_cast<std::size_t>(p.minIntegerDigits))
        digits.insert(0, static_cast<std::size_t>(p.minIntegerDigits) - digits.size(), '0');
    if (p.grouping) {
        // A comma goes before every third digit from the right, so "1234567" becomes "1,234,567".
        for (long at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

std::string decimalsText(const DecimalDigits& d, const NumberPattern& p)
{
    std::string decimals;
    for (int i = 0; i < p.maxDecimals; ++i)
        decimals.push_back(digitAt(d, d.pointPosition + i));
    // Trailing zeros beyond minDecimals are dropped: 1.5 with "0.00#" reads "500" and keeps "50".
    while (decimals.size() > static_cast<std::size_t>(p.minDecimals) && decimals.back() == '0')
        decimals.pop_back();
    return decimals;
}

// The power of ten of a number's first significant digit (digits, point, exponent), saturated.
long decimalExponent(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
        const bool minus = number[e + 1] == '-';
        for (std::size_t i = e + 1; i < number.size(); ++i) {
            if (std::isdigit(static_cast<unsigned char>(number[i])))
                exponent = std::min(exponent * 10 + (number[i] - '0'), 100000L);
        }
        exponent = minus ? -exponent : exponent;
        number = number.substr(0, e);
    }
    const std::size_t point = std::min(number.find('.'), number.size());
    const std::size_t first = number.find_first_of("123456789");
    if (first == std::string_view::npos)
        return -100000;
    // For example, "123.4" gives 3 - 0 - 1 = 2, and "0.005" gives -(4 - 1) = -3.
    return exponent + (first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point));
}

} // namespace

String Str(double value)
{
    char buffer[64];
    // Produces the shortest text that reads back as the same double: 0.1 gives "0.1", and 1e21
    // gives "1e+21" because that is shorter than the fixed form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return String(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

String Str(int32_t value)
{
    return String(std::to_string(value));
}

double Val(const String& text)
{
    const std::string t = text.toUtf8();
    // Leading spaces and tabs are skipped, and blank text reads as 0.
    std::size_t i = t.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    const bool negative = t[i] == '-';
    // The sign is noted and skipped because from_chars below rejects '+'. The magnitude is parsed
    // unsigned and the sign applied at the end, so "-0" gives negative zero.
    if (t[i] == '-' || t[i] == '+')
        ++i;
    const std::size_t numberStart = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i;
    }
    // A mantissa with no digit, such as "." or "-abc", reads as 0; text after the number is
    // ignored, so "12abc" reads 12.
    if (t.find_first_of("0123456789", numberStart) >= i)
        return 0;
    std::size_t end = i;
    // An exponent is used only when digits follow it, so "12e" and "12e+" read as 12.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])))
                ++j;
            end = j;
        }
    }
    double magnitude = 0;
    const auto result = std::from_chars(t.data() + numberStart, t.data() + end, magnitude);
    // On overflow or underflow from_chars leaves magnitude as it was. The decimal exponent then
    // decides: "1e400" becomes infinity and "1e-400" becomes 0.
    if (result.ec == std::errc::result_out_of_range)
        magnitude = decimalExponent(std::string_view(t).substr(numberStart, end - numberStart)) > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    return negative ? -magnitude : magnitude;
}

String Format(double value, const String& pattern)
{
    // An empty pattern, an infinity or a NaN falls back to Str.
    if (pattern.isEmpty() || !std::isfinite(value))
        return Str(value);
    const NumberPattern p = parsePattern(pattern.toUtf8());
    if (!p.hasNumber)
        return String(p.prefix);
    DecimalDigits d = shortestDigits(value);
    // Rounding works on the shortest decimal digits, not the binary value: 2.675 has digits
    // "2675", so "0.00" gives "2.68".
    roundDigits(d, p.maxDecimals);
    const std::string integer = integerText(d, p);
    const std::string decimals = decimalsText(d, p);
    constexpr const char* kNonZeroDigits = "123456789";
    const bool nonZero = integer.find_first_of(kNonZeroDigits) != std::string::npos ||
                         decimals.find_first_of(kNonZeroDigits) != std::string::npos;
    // Laid out in one string: each tick formats sizes, and every joined temporary cost a copy.
    std::string text;
    text.reserve(1 + p.prefix.size() + integer.size() + 1 + decimals.size() + p.suffix.size());
    // The sign appears only when a nonzero digit shows, and it comes before the prefix. For
    // example, -0.004 with "0.00" gives "0.00", while -5 with "$0.00" gives "-$5.00".
    if (d.negative && nonZero)
        text += '-';
    text += p.prefix;
    text += integer;
    if (!decimals.empty()) {
        text += '.';
        text += decimals;
    }
    text += p.suffix;
    return String(text);
}

int32_t toInt32(double value)
{
    // NaN gives 0, values at or past either end of the range saturate, and all others truncate
    // toward zero, so -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace fw
