/*
 * Tests the conversions between numbers and text in StringFunctions. expectRoundTrip formats a
 * double with Str, reads it back with Val and compares bit patterns, so losing a last digit or the
 * sign of zero fails. The other tests pin exact outputs: Str's shortest digits, Val's parse of the
 * leading number, Format's pattern layout and rounding, and toInt32's truncation and clamping.
 */
#include "StringFunctions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace fw;

// Fails on the first value whose text does not read back to the very same double, and prints the
// text and the bits.
void expectRoundTrip(double value)
{
    const String text = Str(value);
    const double back = Val(text);
    // Bits are compared rather than values so that -0.0 and 0.0 count as different. No NaN reaches
    // here, because the edges have none and the random test skips them.
    ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value))
        << "Str gave " << text.bytes() << " for bits " << std::hex << std::bit_cast<uint64_t>(value);
}

TEST(StrVal, RoundTripsEdgeValues)
{
    // Covers values near rounding ties, the largest and smallest normal and subnormal magnitudes,
    // and a literal above 2^53 that rounds to 2^53. All of them test whether Str writes enough
    // digits to give back the exact double.
    const double edges[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 7.5, 13.9, 100.0, 1e21, 1e22, 1e-7, 123456789.125,
        9007199254740993.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), std::nextafter(1.0, 2.0), std::nextafter(0.1, 0.0),
        4.35, 2.675, 1.0 / 3.0, 2147483647.0, -2147483648.0, 5e-324, 1.7976931348623157e308,
    };
    for (double value : edges)
        expectRoundTrip(value);
}

TEST(StrVal, RoundTripsRandomFiniteBitPatterns)
{
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    int checked = 0;
    while (checked < 200000) {
        // Any 64-bit pattern is a double. Infinities and NaNs are skipped without being counted,
        // so exactly 200000 finite values are checked.
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value))
            continue;
        expectRoundTrip(value);
        ++checked;
    }
}

TEST(Str, WritesTheShortestText)
{
    // Whole values print with no decimal point, exponents keep at least two digits and an explicit
    // sign, and infinity and NaN print in lowercase.
    const std::pair<double, const char*> cases[] = {
        {7.5, "7.5"}, {100.0, "100"}, {0.0, "0"}, {-0.0, "-0"}, {13.9, "13.9"}, {-2.25, "-2.25"},
        {1e21, "1e+21"}, {1e-7, "1e-07"}, {0.001, "0.001"}, {123456.0, "123456"},
        {std::numeric_limits<double>::infinity(), "inf"}, {std::nan(""), "nan"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Str(value).bytes(), text);
    // The int32 overload prints plain decimal, including the largest value.
    EXPECT_EQ(Str(int32_t{-42}).bytes(), "-42");
    EXPECT_EQ(Str(int32_t{2147483647}).bytes(), "2147483647");
    EXPECT_EQ(Str(int32_t{0}).bytes(), "0");
}

TEST(Val, ReadsTheNumberAtTheStart)
{
    // Val skips leading whitespace and a sign and stops at the first character that cannot
    // continue a number. An exponent with no digits is ignored, and text with no digits gives 0.
    // Magnitudes out of range become infinity or zero, and hex prefixes and commas are not read.
    const std::pair<const char*, double> cases[] = {
        {"13.9", 13.9}, {"  42abc", 42}, {"\t-3.5e2x", -350}, {"+7", 7}, {".5", 0.5}, {"5.", 5},
        {"1e", 1}, {"1e+", 1}, {"2E3", 2000}, {"abc", 0}, {"", 0}, {"-", 0}, {".", 0}, {"-.e5", 0},
        {"1,5", 1}, {"0x1F", 0}, {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()}, {"1e-400", 0},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000001", 0},
        {"00000000000000000000000000000000000000000000000000000000012", 12},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Val(text), value) << '"' << text << '"';
    // Val gets two UTF-16 code units, not four raw bytes, and the expected 12 shows it reads the
    // characters before parsing.
    EXPECT_EQ(Val(String::fromBytes(std::string("1\0" "2\0", 4), kRuntimeEncodingUTF16)), 12);
}

TEST(Format, LaysOutByPattern)
{
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    // Rounding is half away from zero on the decimal form, so 2.675, stored just below that value,
    // still gives 2.68. Before the point, '#' drops a zero integer part and '0' keeps it. ','
    // groups by three, and text after the pattern is copied.
    const Case cases[] = {
        {12.3456, "#.00", "12.35"},
        {0.5, "#.00", ".50"},
        {0.5, "0.00", "0.50"},
        {2.675, "#.00", "2.68"},           // half away from zero on the decimal form
        {-2.675, "#.00", "-2.68"},
        {0.005, "#.00", ".01"},
        {0.0049, "#.00", ".00"},
        {-0.001, "#.00", ".00"},           // no minus sign on a zero
        {0.0, "#.00", ".00"},
        {99.999, "#.00", "100.00"},
        {999.995, "#.00", "1000.00"},
        {1234567.891, "#,###.00", "1,234,567.89"},
        {465.7, "#.00 GB", "465.70 GB"},
        {1e21, "#.00", "1000000000000000000000.00"},
        {1e-300, "#.00", ".00"},
        {4096.0, "0", "4096"},
        {500107862016.0, "0", "500107862016"},
        {-17.0, "0", "-17"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.4, "0", "0"},
        {3.14159, "0.0#", "3.14"},
        {3.1, "0.0#", "3.1"},
        {7.0, "", "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern).bytes(), c.text) << c.value << " with \"" << c.pattern << '"';
    // A non-finite value ignores the pattern and prints as Str would.
    EXPECT_EQ(Format(std::numeric_limits<double>::infinity(), "#.00").bytes(), "inf");
}

TEST(ToInt32, TruncatesTowardZeroAndSaturates)
{
    // Values beyond the int32 range, infinities included, clamp to its ends. NaN gives 0, and
    // fractions are cut toward zero, so -0.5 gives 0.
    const std::pair<double, int32_t> cases[] = {
        {0.0, 0}, {2.9, 2}, {-2.9, -2}, {-0.5, 0}, {2147483646.9, 2147483646}, {2147483647.0, 2147483647},
        {2147483648.0, 2147483647}, {1e300, 2147483647}, {-2147483648.9, -2147483647 - 1},
        {-1e300, -2147483647 - 1}, {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1}, {std::nan(""), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(toInt32(value), expected) << value;
}

} // namespace
