/*
 * Renders credit markup into a styled multi-line edit field built like the about window's credits
 * field. It then checks the text left once tags are removed, and the style of character ranges
 * read back through the selection. A table of cases covers tag names, nesting, the single
 * remembered font size and malformed tags. The real credits are rendered and checked for their
 * headings, the disclaimer size, the cleared selection and the scroll position.
 */
#include "AboutWin.h"
#include "CreditsMarkup.h"
#include "EditField.h"
#include "StringFunctions.h"
#include "WindowsFixture.h"

#include <string>
#include <vector>

namespace {

// A sheet with one field made like the about window's credits field.
class Sheet : public fw::Window {
protected:
    void Layout() override { applyRecord({.title = "Credits", .width = 300, .height = 160}); }
    void CreateControls() override
    {
        addControl({"Credits", "EditField",
                    {{"Left", 0}, {"Top", 0}, {"Width", 300}, {"Height", 140}, {"MultiLine", true},
                     {"Styled", true}, {"Alignment", 2}, {"LimitText", 10}}});
    }
};

// The style of characters [start, start + length) of the result.
struct Span {
    // Zero-based, as setSelStart takes it.
    int32_t start;
    int32_t length;
    bool bold;
    bool italic;
    int32_t size; // 0: the field's own size
};

struct MarkupCase {
    const char* what;
    const char* markup;
    const char* text;
    std::vector<Span> spans;
};

// In the first case "Testing" is bold at 0–6, \r is one character at 7, and "Elin" starts plain at
// 8. Each <font size> saves the current size into one slot that </font> restores, so nested fonts
// give 14, 10, 14 and then 14 again.
const MarkupCase kCases[] = {
    {"bold heading over a plain name", "<b>Testing</b>\rElin", "Testing\rElin",
     {{0, 7, true, false, 0}, {8, 4, false, false, 0}}},
    {"nested tags closed in reverse order", "<b><i>With special thanks to</i></b> Karin",
     "With special thanks to Karin", {{0, 22, true, true, 0}, {22, 6, false, false, 0}}},
    {"unknown tag removed, no style", "line<br>next", "linenext", {{0, 8, false, false, 0}}},
    {"name ends at the first blank", "<b class=\"x\">bold</b> plain", "bold plain",
     {{0, 4, true, false, 0}, {4, 6, false, false, 0}}},
    {"upper-case name", "<B>bold</B> plain", "bold plain", {{0, 4, true, false, 0}, {4, 6, false, false, 0}}},
    {"font size and back", "big <font size=\"10\">small</font> big", "big small big",
     {{0, 4, false, false, 0}, {4, 5, false, false, 10}, {9, 4, false, false, 0}}},
    {"one remembered size, not a stack",
     "<font size=\"14\">a<font size=\"10\">b</font>c</font>d", "abcd",
     {{0, 1, false, false, 14}, {1, 1, false, false, 10}, {2, 1, false, false, 14}, {3, 1, false, false, 14}}},
    {"styles are independent", "<b>x<font size=\"10\">y<i>z</b>w</i></font>v", "xyzwv",
     {{0, 1, true, false, 0}, {1, 1, true, false, 10}, {2, 1, true, true, 10}, {3, 1, false, true, 10},
      {4, 1, false, false, 0}}},
    {"a lone > is a character", "a > b <b>c</b>", "a > b c", {{0, 6, false, false, 0}, {6, 1, true, false, 0}}},
    {"a final < without > stays as text", "<b>x</b> then <b unfinished", "x then <b unfinished",
     {{0, 1, true, false, 0}, {1, 19, false, false, 0}}},
    {"a size of 0, below 0 or none changes nothing",
     "a<font size=\"0\">b<font size=\"-4\">c<font>d", "abcd", {{0, 4, false, false, 0}}},
};

class CreditsMarkupTest : public WindowsFixture {};

TEST_F(CreditsMarkupTest, RemovesTheTagsAndStylesFromEachTagToTheEnd)
{
    for (const MarkupCase& c : kCases) {
        const fw::Ref<Sheet> sheet = fw::createWindow<Sheet>();
        fw::EditField& field = sheet->control<fw::EditField>("Credits");
        // Each case gets a fresh sheet and field, so no style carries over from the case before.
        brenvik::CreditsMarkup::render(field, c.markup);
        EXPECT_EQ(field.Text().toUtf8(), c.text) << c.what;
        for (const Span& s : c.spans) {
            // Selecting a range makes SelBold, SelItalic and SelTextSize report the style of that
            // range.
            field.setSelStart(s.start);
            field.setSelLength(s.length);
            EXPECT_EQ(field.SelBold(), s.bold) << c.what << " at " << s.start;
            EXPECT_EQ(field.SelItalic(), s.italic) << c.what << " at " << s.start;
            EXPECT_EQ(field.SelTextSize(), s.size) << c.what << " at " << s.start;
        }
        // Closing each sheet keeps one case's window from lingering into the next.
        sheet->Close();
    }
}

TEST_F(CreditsMarkupTest, LeavesNothingSelectedAndTheFirstLineInView)
{
    const fw::Ref<Sheet> sheet = fw::createWindow<Sheet>();
    fw::EditField& field = sheet->control<fw::EditField>("Credits");
    brenvik::CreditsMarkup::render(field, brenvik::AboutWin::kCredits);
    EXPECT_EQ(field.SelLength(), 0);
    EXPECT_EQ(field.SelStart(), 0);
    EXPECT_EQ(field.ScrollPosition(), 0);
}

TEST_F(CreditsMarkupTest, TheCreditsHaveTheirHeadingsAndASmallDisclaimer)
{
    const fw::Ref<Sheet> sheet = fw::createWindow<Sheet>();
    fw::EditField& field = sheet->control<fw::EditField>("Credits");
    brenvik::CreditsMarkup::render(field, brenvik::AboutWin::kCredits);
    const fw::String text = field.Text();
    // InStr is one-based and gives 0 when the text is absent, so no tag may survive.
    EXPECT_EQ(fw::InStr(text, "<"), 0);
    auto styleOf = [&](const char* words) {
        const int32_t at = fw::InStr(text, words);
        EXPECT_GT(at, 0) << words;
        // Subtracting one turns InStr's one-based position into the zero-based selection start.
        field.setSelStart(at - 1);
        field.setSelLength(fw::Len(words));
        // The bools become int32 so all three styles compare in one vector.
        return std::vector<int32_t>{field.SelBold(), field.SelItalic(), field.SelTextSize()};
    };
    for (const char* heading : {"The Tollmark Team", "Programming", "Documentation", "Testing", " About Brenvik ",
                                "Disclaimer:"})
        EXPECT_EQ(styleOf(heading), (std::vector<int32_t>{true, false, 0})) << heading;
    EXPECT_EQ(styleOf("With special thanks to"), (std::vector<int32_t>{true, true, 0}));
    EXPECT_EQ(styleOf("Astrid Tollmark"), (std::vector<int32_t>{false, false, 0}));
    EXPECT_EQ(styleOf("without warranty"), (std::vector<int32_t>{false, false, 10}));
    // The name followed by a line of seven blanks must survive rendering unchanged.
    EXPECT_GT(fw::InStr(text, "Oskar Berglind\r       \r"), 0);
}

} // namespace
