/*
 * Checks StatusTitle::choose, which decides the title's look, whether to warn, and the size and
 * colour from the free gigabytes, the limit, the UseDef value and the saved size and colour. It
 * also checks StatusTitle::rtf, which writes the title as an exact RTF document. The choice cases
 * run as one parameterised suite, one named test for each case.
 */
#include "StatusTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brenvik::StatusTitle;
using Look = StatusTitle::Look;

// size and colour are compared only when the expected look is Rich; other looks leave them unset.
struct ChoiceCase {
    const char* name;
    double freeGigabytes;
    double limit;
    const char* useDef;
    Look look;
    bool warn;
    int32_t size;
    fw::Color colour;
};

constexpr fw::Color kSaved{255, 0, 128};
constexpr fw::Color kWarning{200, 10, 20};

class TitleChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(TitleChoice, FollowsTheLookAndTheLimit)
{
    const ChoiceCase& c = GetParam();
    // The saved size is 13 and the saved colour kSaved; the default look must ignore both and use
    // 14 and kWarning.
    const StatusTitle::Choice choice = StatusTitle::choose(c.freeGigabytes, c.limit, c.useDef, 13, kSaved);
    EXPECT_EQ(choice.look, c.look);
    EXPECT_EQ(choice.warn, c.warn);
    if (c.look == Look::Rich) {
        EXPECT_EQ(choice.size, c.size);
        EXPECT_EQ(choice.colour, c.colour);
    }
}

// "Y" or "y" is plain until the free space is strictly below the limit, then rich at 14 in the
// warning colour. "N" or "n" is always rich at the saved size, changing only its colour when
// below. Any other value, "Yes" and empty included, leaves the title unchanged and never warns.
// Equal to the limit, or 0 against a limit of 0, is not below.
INSTANTIATE_TEST_SUITE_P(
    Tick, TitleChoice,
    testing::Values(ChoiceCase{"DefaultAbove", 50, 10, "Y", Look::Plain, false, 0, {}},
                    ChoiceCase{"DefaultEqualIsNotBelow", 10, 10, "Y", Look::Plain, false, 0, {}},
                    ChoiceCase{"DefaultBelow", 9.99, 10, "Y", Look::Rich, true, 14, kWarning},
                    ChoiceCase{"DefaultLowerCase", 9.99, 10, "y", Look::Rich, true, 14, kWarning},
                    ChoiceCase{"LimitZeroNeverWarns", 0, 0, "Y", Look::Plain, false, 0, {}},
                    ChoiceCase{"CustomAbove", 50, 10, "N", Look::Rich, false, 13, kSaved},
                    ChoiceCase{"CustomEqual", 10, 10, "n", Look::Rich, false, 13, kSaved},
                    ChoiceCase{"CustomBelow", 1, 10, "N", Look::Rich, true, 13, kWarning},
                    ChoiceCase{"CustomLowerCaseBelow", 1, 10, "n", Look::Rich, true, 13, kWarning},
                    ChoiceCase{"OtherValueAbove", 50, 10, "Yes", Look::Unchanged, false, 0, {}},
                    ChoiceCase{"OtherValueBelowNeverWarns", 1, 10, "maybe", Look::Unchanged, false, 0, {}},
                    ChoiceCase{"EmptyValueBelow", 1, 10, "", Look::Unchanged, false, 0, {}}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The header and page settings are expected verbatim, with \r line ends, around the font, colour
// and text parts.
const std::string kHeader = "{\\rtf1\\mac\\ansicpg10000\\cocoartf102\r";
const std::string kPage = "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww9020\\viewh7500\\viewkind0\r"
                          "\\pard\\tx566\\tx1133\\tx1700\\tx2267\\tx2834\\tx3401\\tx3968\\tx4535\\tx5102\\tx5669"
                          "\\tx6236\\tx6803\\ql\\qnatural\r\r";

TEST(TitleRtf, DefaultLookBelowTheLimitIsTheExactDocument)
{
    // The arguments are font, point size, red, green, blue and text; RTF gives the size in
    // half-points, so 14 appears as \fs28.
    const fw::String rtf = StatusTitle::rtf("Cantarell", 14, 200, 10, 20, "3.50 GB");
    EXPECT_EQ(rtf.toUtf8(), kHeader + "{\\fonttbl\\f0\\fnil\\fcharset77 Cantarell;}\r" +
                                "{\\colortbl;\\red200\\green10\\blue20;}\r" + kPage + "\\f0\\fs28\\cf1 3.50 GB}");
}

TEST(TitleRtf, CustomLookKeepsTheColourOrderAndDoublesTheSize)
{
    const fw::String rtf = StatusTitle::rtf("DejaVu Sans", 13, 255, 0, 128, "123.45 GB");
    EXPECT_EQ(rtf.toUtf8(), kHeader + "{\\fonttbl\\f0\\fnil\\fcharset77 DejaVu Sans;}\r" +
                                "{\\colortbl;\\red255\\green0\\blue128;}\r" + kPage + "\\f0\\fs26\\cf1 123.45 GB}");
}

// 2147483647 * 2 = 4294967294 does not fit in an int32, so the doubling must be done in a wider
// type.
TEST(TitleRtf, ASaturatedSizeDoesNotOverflow)
{
    const std::string rtf = StatusTitle::rtf("F", 2147483647, 0, 0, 0, "1.00 GB").toUtf8();
    EXPECT_NE(rtf.find("\\f0\\fs4294967294\\cf1 "), std::string::npos) << rtf;
}

} // namespace
