/*
 * Table-driven checks of the runtime's text functions: field counting and splitting,
 * case-insensitive search, substrings, Chr and compareText. Positions and lengths count
 * characters, not bytes, and start at 1.
 */
#include "StringFunctions.h"

#include <gtest/gtest.h>

namespace {

using namespace fw;

// fields lists every expected field in order and is empty when count is 0.
struct FieldCase {
    const char* text;
    const char* separator;
    int32_t count;
    std::vector<const char*> fields; // fields 1..count
};

// Prints the case by its text in quotes, so empty texts stay visible.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}


class FieldTable : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldTable, CountsAndSplits)
{
    const auto& c = GetParam();
    EXPECT_EQ(CountFields(c.text, c.separator), c.count);
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        EXPECT_EQ(NthField(c.text, c.separator, int32_t(i + 1)).bytes(), c.fields[i]) << "field " << i + 1;
    // Field numbers outside 1 through count, including 0 and negatives, give an empty string
    // rather than an error.
    EXPECT_TRUE(NthField(c.text, c.separator, c.count + 1).isEmpty());
    EXPECT_TRUE(NthField(c.text, c.separator, 0).isEmpty());
    EXPECT_TRUE(NthField(c.text, c.separator, -1).isEmpty());
}

// Separators match regardless of letter case, as the "and" row shows against "AND". A trailing
// separator adds an empty last field, empty text has no fields, and an empty separator leaves the
// whole text as one field.
INSTANTIATE_TEST_SUITE_P(Fields, FieldTable, testing::Values(
    FieldCase{"Data:Backup:", ":", 3, {"Data", "Backup", ""}},
    FieldCase{"200,10,20", ",", 3, {"200", "10", "20"}},
    FieldCase{"", ":", 0, {}},
    FieldCase{":", ":", 2, {"", ""}},
    FieldCase{"no separator", ":", 1, {"no separator"}},
    FieldCase{"a::b", ":", 3, {"a", "", "b"}},
    FieldCase{"oneANDtwoandthree", "and", 3, {"one", "two", "three"}},
    FieldCase{"x<->y<->", "<->", 3, {"x", "y", ""}},
    FieldCase{"\xC3\xA5:\xC3\xA4", ":", 2, {"\xC3\xA5", "\xC3\xA4"}},
    FieldCase{"font size=\"10\"", "\"", 3, {"font size=", "10", ""}},
    FieldCase{"whole", "", 1, {"whole"}}));

struct PositionCase {
    int32_t start;
    const char* text;
    const char* find;
    int32_t expected;
};

// Names a case by text and search string, since start and expected alone do not identify it.
void PrintTo(const PositionCase& c, std::ostream* os)
{
    *os << c.text << " / " << c.find;
}


class InStrTable : public testing::TestWithParam<PositionCase> {};

TEST_P(InStrTable, FindsOneBasedCharacterPositions)
{
    const auto& c = GetParam();
    EXPECT_EQ(InStr(c.start, c.text, c.find), c.expected);
}

// Start is 1-based: 2 skips the first "<", so the next one is found at 8, and 0 acts like 1. A
// start past the last match or past the text gives 0, as does an empty search string.
INSTANTIATE_TEST_SUITE_P(Positions, InStrTable, testing::Values(
    PositionCase{1, "<b>bold</b>", "<", 1},
    PositionCase{2, "<b>bold</b>", "<", 8},
    PositionCase{1, "<b>bold</b>", ">", 3},
    PositionCase{1, "\xC3\xA5\xC3\xA4<", "<", 3}, // characters, not bytes
    PositionCase{1, "Hello", "LL", 3},          // letter case ignored
    PositionCase{1, "Hello", "x", 0},
    PositionCase{1, "Hello", "", 0},
    PositionCase{0, "Hello", "H", 1},
    PositionCase{6, "Hello", "o", 0},
    PositionCase{99, "Hello", "o", 0}));

// Mid treats start 0 as 1, takes the rest for a negative length and clips lengths past the end;
// Left and Right clip too, and Right with a negative count is empty.
TEST(Substrings, MidLeftRightLenCountCharacters)
{
    const String s("\xC3\xA5\xC3\xA4\xC3\xB6xyz"); // åäöxyz
    EXPECT_EQ(Len(s), 6);
    EXPECT_EQ(Len(""), 0);
    EXPECT_EQ(Mid(s, 2, 2).bytes(), "\xC3\xA4\xC3\xB6");
    EXPECT_EQ(Mid(s, 4).bytes(), "xyz");
    EXPECT_EQ(Mid(s, 0, 1).bytes(), "\xC3\xA5");
    EXPECT_EQ(Mid(s, 5, 99).bytes(), "yz");
    EXPECT_EQ(Mid(s, 7).bytes(), "");
    EXPECT_EQ(Mid(s, 2, 0).bytes(), "");
    EXPECT_EQ(Mid(s, 2, -1).bytes(), "\xC3\xA4\xC3\xB6xyz");
    EXPECT_EQ(Left(s, 1).bytes(), "\xC3\xA5");
    EXPECT_EQ(Left(s, 0).bytes(), "");
    EXPECT_EQ(Left(s, 50).bytes(), s.bytes());
    EXPECT_EQ(Right(s, 2).bytes(), "yz");
    EXPECT_EQ(Right(s, -3).bytes(), "");
    EXPECT_EQ(Right(s, 50).bytes(), s.bytes());
    // Other encodings are read as text first.
    EXPECT_EQ(Len(String::fromBytes(std::string("a\0b\0", 4), kRuntimeEncodingUTF16)), 2);
}

// Code points that are not valid scalar values, namely surrogates, values above 0x10FFFF and
// negatives, give the replacement character; every result is exactly one character long.
TEST(Chr, GivesOneCharacterOrTheReplacement)
{
    const std::pair<int32_t, std::string> cases[] = {
        {13, "\r"},
        {65, "A"},
        {0, std::string(1, '\0')},
        {0xE9, "\xC3\xA9"},
        {0x482B, "\xE4\xA0\xAB"},          // a file-system signature, as one character
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"},          // surrogate
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},        // past Unicode
        {-1, "\xEF\xBF\xBD"},
        {INT32_MIN, "\xEF\xBF\xBD"},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(Chr(code).bytes(), expected) << code;
        EXPECT_EQ(Len(Chr(code)), 1) << code;
    }
}

// Ordering ignores letter case, and a string sorts before any longer string it begins.
TEST(CompareText, IgnoresCaseAndOrders)
{
    EXPECT_EQ(compareText("Yes", "yes"), 0);
    EXPECT_EQ(compareText("YES", "yEs"), 0);
    EXPECT_LT(compareText("apple", "Banana"), 0);
    EXPECT_GT(compareText("b", "A"), 0);
    EXPECT_LT(compareText("ab", "abc"), 0);
    // Case folding applies beyond ASCII letters as well.
    EXPECT_EQ(compareText("\xC3\x96L", "\xC3\xB6l"), 0);
}

} // namespace
