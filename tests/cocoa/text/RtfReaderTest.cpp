/*
 * Checks RtfReader on well-formed and broken documents: the free-space title the program sends,
 * escapes and code pages, character formatting scoped by groups, the error for each kind of bad
 * input, and the limits an RtfLimits sets. Most cases run a fresh reader over a string and compare
 * only the UTF-16 text through read(), while the formatting tests look at the runs and their
 * TextAttributes. Every error case also expects empty text, so a failed read never hands back
 * partial output.
 */
#include "RtfReader.h"

#include <gtest/gtest.h>

#include <string>

using namespace cocoa;

namespace {

// The title the program sends when free space is low, seven lines joined by CR.
std::string warningTitle(const std::string& font, int size, const std::string& text)
{
    // The \fs control word counts half-points, so the size is doubled here: 14 becomes \fs28 and
    // reads back as 14.0 points. The lines are joined by CR, which the reader skips like any other
    // line break in the source.
    return "{\\rtf1\\mac\\ansicpg10000\\cocoartf102\r"
           "{\\fonttbl\\f0\\fnil\\fcharset77 " + font + ";}\r"
           "{\\colortbl;\\red200\\green10\\blue20;}\r"
           "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww9020\\viewh7500\\viewkind0\r"
           "\\pard\\tx566\\tx1133\\tx1700\\tx2267\\tx2834\\tx3401\\tx3968\\tx4535\\tx5102\\tx5669"
           "\\tx6236\\tx6803\\ql\\qnatural\r"
           "\r"
           "\\f0\\fs" + std::to_string(size * 2) + "\\cf1 " + text + "}";
}

std::u16string read(const std::string& rtf)
{
    RtfResult result = RtfReader().read(rtf);
    // A failed read fails the calling test with the reader's message and the input, but the text
    // is still returned, empty, so a table of cases keeps running to its end.
    EXPECT_TRUE(result.ok()) << RtfReader::errorMessage(result.error) << " for " << rtf;
    return result.text.text();
}

} // namespace

TEST(RtfReader, ReadsTheProgramsTitleWithFontSizeAndColour)
{
    RtfResult result = RtfReader().read(warningTitle("Lucida Grande", 14, "12.34 GB"));
    ASSERT_TRUE(result.ok()) << RtfReader::errorMessage(result.error);
    EXPECT_EQ(result.text.text(), u"12.34 GB");
    ASSERT_EQ(result.text.runs().size(), 1u);
    const TextAttributes& attributes = result.text.runs()[0].attributes;
    EXPECT_EQ(attributes.fontName, "Lucida Grande");
    EXPECT_DOUBLE_EQ(attributes.pointSize, 14.0);
    ASSERT_TRUE(attributes.color.has_value());
    EXPECT_EQ(*attributes.color, (RgbColor{200, 10, 20}));
    EXPECT_FALSE(attributes.bold);
}

TEST(RtfReader, TextEscapesAndCodePages)
{
    // Each case pairs an RTF document with the exact UTF-16 text expected; control words that only
    // format, destinations marked \*, info and stylesheet groups, and bytes after the closing
    // brace add nothing.
    struct Case {
        const char* rtf;
        std::u16string text;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\\\b\\{c\\}}", u"a\\b{c}"},
        {"{\\rtf1\\mac\\ansicpg10000 \\'8a\\'a5}", u"\u00e4\u2022"},
        {"{\\rtf1\\ansi \\'e4\\'80}", u"\u00e4\u20ac"},
        {"{\\rtf1 a\\'zzb\\'4g}", u"azzb\u0004g"},
        {"{\\rtf1 \\u8364?x}", u"\u20acx"},
        {"{\\rtf1\\uc0\\u8364 x}", u"\u20acx"},
        {"{\\rtf1\\uc2\\u8364\\'80\\'80x}", u"\u20acx"},
        {"{\\rtf1 \\u-3?}", u"\ufffd"},
        {"{\\rtf1 \\u65535?\\u-32768?\\u-1?}", u"\uffff\u8000\uffff"},
        {"{\\rtf1 \\u99999?\\u65536?\\u-32769?\\u-99999?x}", u"\ufffd\ufffd\ufffd\ufffdx"},
        {"{\\rtf1 \\u2147483648?\\u-2147483649?\\u9999999999?x}", u"\ufffd\ufffd\ufffdx"},
        {"{\\rtf1 a\\u0?b\\'00c\\u65536\\'00d}", u"abc\ufffdd"},
        {"{\\rtf1 a\\u b}", u"ab"},
        {"{\\rtf1 one\\par two\\tab three\\line four}", u"one\ntwo\tthree\u2028four"},
        {"{\\rtf1 a\r\nb\\~c\\-d}", u"ab\u00a0cd"},
        {"{\\rtf1 {\\*\\generator Writer 1.0;}{\\info{\\title T}}{\\stylesheet{\\s0 N;}}x}", u"x"},
        {"{\\rtf1 \\bin3 {}}x}", u"x"},
        {"{\\rtf1 \\unknownword12 kept}", u"kept"},
        {"{\\rtf1 done}trailing bytes", u"done"},
        {"  {\\rtf1}", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, CharacterFormattingFollowsGroups)
{
    // The colour table's first entry is empty, so \cf1 is blue and \cf9 lies past the table's end;
    // \fs21 is 21 half-points, which gives 10.5 points.
    RtfResult result = RtfReader().read(
        "{\\rtf1{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\froman Times;}}"
        "{\\colortbl;\\red0\\green0\\blue255;}\\deff0"
        "a{\\b b}c\\i d\\i0 {\\f1\\fs21\\cf1 e}\\cf9 f\\b\\cf1\\plain g}");
    ASSERT_TRUE(result.ok()) << RtfReader::errorMessage(result.error);
    const AttributedText& text = result.text;
    ASSERT_EQ(text.text(), u"abcdefg");
    const TextAttributes plain = text.attributesAt(0);
    EXPECT_EQ(plain.fontName, "Helvetica");
    EXPECT_FALSE(plain.bold);
    EXPECT_TRUE(text.attributesAt(1).bold);
    EXPECT_EQ(text.attributesAt(2), plain);
    EXPECT_TRUE(text.attributesAt(3).italic);
    const TextAttributes e = text.attributesAt(4);
    EXPECT_EQ(e.fontName, "Times");
    EXPECT_DOUBLE_EQ(e.pointSize, 10.5);
    EXPECT_EQ(e.color, (RgbColor{0, 0, 255}));
    EXPECT_EQ(text.attributesAt(5), plain) << "a colour index past the table is the default";
    EXPECT_EQ(text.attributesAt(6), plain) << "\\plain resets every attribute";
    // f, after \cf9, and g, after \plain, both carry the plain attributes, so the seven characters
    // form six runs.
    EXPECT_EQ(text.runs().size(), 6u) << "neighbouring runs with equal attributes merge";
}

TEST(RtfReader, BadDataGivesAnError)
{
    struct Case {
        std::string rtf;
        RtfError error;
    };
    // Two hundred groups opened past the first exceed the default nesting depth, so the depth
    // error is expected for this input even though it is also cut off.
    const std::string deep = "{\\rtf1" + std::string(200, '{');
    const Case cases[] = {
        {"", RtfError::NotRtf},
        {"plain text", RtfError::NotRtf},
        {"{\\rt", RtfError::NotRtf},
        {"{\\rtf1 never closed", RtfError::Truncated},
        {"{\\rtf1 {inner}", RtfError::Truncated},
        {"{\\rtf1 ends in a backslash\\", RtfError::Truncated},
        {"{\\rtf1 \\'4", RtfError::Truncated},
        {"{\\rtf1 \\bin100 abc}", RtfError::Truncated},
        {deep, RtfError::TooDeep},
        {"{\\rtf1 \\" + std::string(40, 'a') + " x}", RtfError::BadControlWord},
        {"{\\rtf1 \\fs123456789012 x}", RtfError::BadControlWord},
    };
    for (const Case& c : cases) {
        RtfResult result = RtfReader().read(c.rtf);
        EXPECT_EQ(result.error, c.error) << c.rtf;
        EXPECT_TRUE(result.text.isEmpty()) << c.rtf;
    }
}

TEST(RtfReader, LimitsAreErrorsNotSilentCuts)
{
    // Small limits make each one easy to cross: 80 x's make an 88-byte input, over 64; four
    // entries in the colour table exceed 3; eleven characters exceed 10, while exactly 10 still
    // read, so a limit counts only once it is exceeded.
    RtfLimits limits;
    limits.maxInputBytes = 64;
    limits.maxTableEntries = 3;
    limits.maxTextUnits = 10;
    const RtfReader reader(limits);
    EXPECT_EQ(reader.read("{\\rtf1 " + std::string(80, 'x') + "}").error, RtfError::TooLarge);
    EXPECT_EQ(reader.read("{\\rtf1{\\colortbl;;;;}x}").error, RtfError::TooManyEntries);
    EXPECT_EQ(reader.read("{\\rtf1 0123456789A}").error, RtfError::TooLong);
    EXPECT_TRUE(reader.read("{\\rtf1 0123456789}").ok());
}
