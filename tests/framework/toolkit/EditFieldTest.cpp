/*
 * Checks EditField through its selection members, clamping, LimitText, typing, the switch between
 * one-line and multi-line widgets, drawing of the frame and focus ring, focus on hidden or
 * disabled fields, and scrolling. Each test gets a fresh 320×300 Sheet. credits() adds the
 * multi-line styled field that applyMarkup restyles, and bold() selects a range before reading
 * SelBold. Selection start and length are always set before the style or text they govern is read
 * or written.
 */
#include "EditField.h"
#include "FieldFrame.h"
#include "StringFunctions.h"
#include "ToolkitFixture.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <string>

namespace {

class Sheet : public fw::Window {
public:
    fw::EditField& field(const fw::ControlRecord& record) { return addControl<fw::EditField>(record); }

protected:
    void Layout() override { applyRecord({.title = "Fields", .width = 320, .height = 300}); }
};

class EditFieldTest : public ToolkitFixture {
protected:
    void SetUp() override { sheet = fw::createWindow<Sheet>(); }

    fw::EditField& credits()
    {
        // LimitText 10 here limits typing only; setText still takes the long markup.
        return sheet->field({"Credits", "EditField", {{"Left", 0}, {"Top", 0}, {"Width", 300}, {"Height", 140},
                                                      {"MultiLine", true}, {"Styled", true}, {"Alignment", 2},
                                                      {"LimitText", 10}, {"UseFocusRing", false}}});
    }

    // Style of the characters [start, start + length).
    static bool bold(fw::EditField& f, int32_t start, int32_t length)
    {
        // The start is set before the length, so the length counts from the new start.
        f.setSelStart(start);
        f.setSelLength(length);
        return f.SelBold();
    }

    fw::Ref<Sheet> sheet;
};

// Removes each tag and restyles from its place to the end, as the about window's credits do.
void applyMarkup(fw::EditField& f)
{
    // Holds the size in effect before the latest <font>, so that </font> can restore it. Only one
    // level is remembered.
    int32_t remembered = 0;
    for (;;) {
        const fw::String s = f.Text();
        // InStr is 1-based and returns 0 when no tag is left. Each pass removes one tag, so the
        // loop ends.
        const int32_t p = fw::InStr(s, "<");
        if (p == 0)
            break;
        const int32_t q = fw::InStr(p, s, ">");
        const fw::String inner = fw::Mid(s, p + 1, q - p - 1);
        const fw::String name = fw::NthField(inner, " ", 1);
        // p-1 turns the 1-based position into a selection start, and q-p+1 spans the whole tag:
        // "<b>" at p=1, q=3 selects 0 through 2.
        f.setSelStart(p - 1);
        f.setSelLength(q - p + 1);
        f.setSelText("");
        f.setSelStart(p - 1);
        // Styling from the tag's place to the end means each later tag overrides what earlier ones
        // set for the rest of the text.
        f.setSelLength(fw::Len(f.Text()) - (p - 1));
        // The name is the first word of the tag, so "<B x>" gives "B" and "<br>" gives "br". A tag
        // matching no branch is only removed.
        if (name == "b" || name == "/b")
            f.setSelBold(name == "b");
        else if (name == "i" || name == "/i")
            f.setSelItalic(name == "i");
        else if (name == "font") {
            remembered = f.SelTextSize();
            // The second field split on quotes is the number: size="10" gives "10", then 10.
            f.setSelTextSize(fw::toInt32(fw::Val(fw::NthField(inner, "\"", 2))));
        } else if (name == "/font")
            f.setSelTextSize(remembered);
    }
    // Returns to the top and collapses the selection at the start; -1 clamps to 0.
    f.setScrollPosition(0);
    f.setSelStart(-1);
    f.setSelLength(0);
}

TEST_F(EditFieldTest, SelectionMembersStyleTheCredits)
{
    fw::EditField& f = credits();
    f.setText("<b><i>Thanks</i></b>\rplain <B x>bold</b> <br>x <font size=\"10\">small</font> end");
    applyMarkup(f);
    ASSERT_EQ(f.Text().toUtf8(), "Thanks\rplain bold x small end");
    // In "Thanks\rplain bold x small end": 0..5 is "Thanks", 7..12 is "plain ", 13..16 is "bold",
    // and 20..24 is "small".
    EXPECT_TRUE(bold(f, 0, 6));
    EXPECT_TRUE(f.SelItalic());
    EXPECT_FALSE(bold(f, 7, 6)) << "plain after the closing tags";
    EXPECT_FALSE(f.SelItalic());
    EXPECT_TRUE(bold(f, 13, 4));
    EXPECT_FALSE(bold(f, 12, 5)) << "a mixed selection is not bold";
    f.setSelStart(20);
    f.setSelLength(5);
    EXPECT_EQ(f.SelText().toUtf8(), "small");
    EXPECT_EQ(f.SelTextSize(), 10);
    f.setSelStart(26);
    f.setSelLength(3);
    // A size of 0 means the field's own size applies.
    EXPECT_EQ(f.SelTextSize(), 0) << "back to the field's own size";
    EXPECT_EQ(f.SelStart(), 26);
    EXPECT_EQ(f.ScrollPosition(), 0);
}

TEST_F(EditFieldTest, SelectionIsClampedAndCountsCharacters)
{
    fw::EditField& f = credits();
    // Five characters, more in UTF-8 bytes: positions count characters, so from start 1 a length
    // of 99 clamps to the 4 that remain.
    f.setText("é€x\rz");
    f.setSelStart(-1);
    EXPECT_EQ(f.SelStart(), 0);
    EXPECT_EQ(f.SelLength(), 0);
    f.setSelStart(1);
    f.setSelLength(99);
    EXPECT_EQ(f.SelLength(), 4);
    EXPECT_EQ(f.SelText().toUtf8(), "€x\rz");
    f.setSelText("-");
    EXPECT_EQ(f.Text().toUtf8(), "é-");
}

TEST_F(EditFieldTest, LimitTextLimitsTypingOnly)
{
    fw::EditField& f = sheet->field({"Short", "EditField", {{"LimitText", 3}, {"Width", 100}, {"Height", 22}}});
    f.setText("longer than three");
    // The program's text is never cut; LimitText only applies to typing.
    EXPECT_EQ(f.Text().toUtf8(), "longer than three") << "the program's text is never cut";
    f.setText("");
    exposed(*sheet);
    f.SetFocus();
    // Of the six typed characters, only the first three are accepted.
    QTest::keyClicks(f.widget(), "abcdef");
    EXPECT_EQ(f.Text().toUtf8(), "abc");
}

TEST_F(EditFieldTest, TypedTextReachesTheProperty)
{
    fw::EditField& line = sheet->field({"Line", "EditField", {{"Width", 100}, {"Height", 22}}});
    fw::EditField& area = sheet->field({"Area", "EditField", {{"Top", 40}, {"Width", 100}, {"Height", 60},
                                                               {"MultiLine", true}}});
    exposed(*sheet);
    QTest::keyClicks(line.widget(), "smtp.example");
    QTest::keyClicks(area.widget(), "a");
    // In a multi-line field, Return adds \r to Text.
    QTest::keyClick(area.widget(), Qt::Key_Return);
    QTest::keyClicks(area.widget(), "b");
    EXPECT_EQ(line.Text().toUtf8(), "smtp.example");
    EXPECT_EQ(area.Text().toUtf8(), "a\rb");
}

TEST_F(EditFieldTest, FieldKindsMirrorTheirSettings)
{
    fw::EditField& pass = sheet->field({"Pass", "EditField", {{"Password", true}, {"Text", "secret"}}});
    auto* line = static_cast<QLineEdit*>(pass.widget());
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(line->text(), QString("secret"));

    fw::EditField& size = sheet->field({"Size", "EditField", {{"ReadOnly", true}, {"Border", false}}});
    EXPECT_TRUE(static_cast<QLineEdit*>(size.widget())->isReadOnly());
    // A one-line field's widget is a FieldFrame, which carries the Border setting.
    EXPECT_FALSE(dynamic_cast<fw::FieldFrame&>(*size.widget()).border());

    fw::EditField& f = sheet->field({"Switch", "EditField", {{"Text", "kept"}}});
    // Switching to multi-line swaps in a QTextEdit that keeps the text, with vertical scrolling as
    // needed and no horizontal bar.
    f.setMultiLine(true);
    auto* text = qobject_cast<QTextEdit*>(f.widget());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), QString("kept"));
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The records were laid out for frames drawn inside the box: the frame stands inset by the
// focus ring's width, and the ring is drawn in that margin only while the field has the focus
// and its UseFocusRing is on. Nothing is drawn at the box's edge otherwise.
TEST_F(EditFieldTest, FrameAndFocusRingAreDrawnInsideTheBox)
{
    struct Case {
        bool multiLine;
        bool border;
        bool useFocusRing;
        bool focused;
    };
    const Case cases[] = {
        {false, true, true, false}, {false, true, true, true},   {false, true, false, true},
        {false, false, true, false}, {false, false, false, true}, {true, true, true, false},
        {true, true, true, true},    {true, true, false, true},   {true, false, true, true},
    };
    // Pixels 0..inset-1 from the box's edge are the ring's band; the pixel at inset is the frame's
    // line.
    const int inset = fw::FieldFrame::kRingWidth;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.multiLine ? "several lines" : "one line") + (c.border ? ", border" : "") +
                     (c.useFocusRing ? ", focus ring" : "") + (c.focused ? ", focused" : ""));
        fw::Ref<Sheet> window = fw::createWindow<Sheet>();
        fw::EditField& f = window->field({"Field", "EditField", {{"Left", 40}, {"Top", 30}, {"Width", 160},
                                                                 {"Height", c.multiLine ? 60 : 22},
                                                                 {"MultiLine", c.multiLine}, {"Border", c.border},
                                                                 {"UseFocusRing", c.useFocusRing}}});
        // A second field that takes the focus whenever the case wants the first one unfocused.
        fw::EditField& other = window->field({"Other", "EditField", {{"Left", 40}, {"Top", 200}, {"Width", 100}}});
        exposed(*window);
        (c.focused ? f : other).SetFocus();
        ASSERT_EQ(f.widget()->hasFocus(), c.focused);
        const QImage shot = window->contentWidget()->grab().toImage();
        // Sampled at (2,2), away from both fields.
        const QColor background = shot.pixelColor(2, 2);
        const QRect box(40, 30, 160, f.Height());
        const QPoint middle = box.center();
        // Half-way along each side: the ring's band, then the frame's line.
        const QPoint outward[] = {{middle.x(), box.top()}, {middle.x(), box.bottom()},
                                  {box.left(), middle.y()}, {box.right(), middle.y()}};
        // Steps into the box from each side: down from the top, up from the bottom, right from the
        // left, left from the right.
        const QPoint inward[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        for (int side = 0; side < 4; ++side) {
            SCOPED_TRACE(side);
            for (int step = 0; step < inset; ++step) {
                const QColor band = shot.pixelColor(outward[side] + inward[side] * step);
                if (c.focused && c.useFocusRing)
                    EXPECT_NE(band, background) << "the ring, " << step << " px in";
                else
                    EXPECT_EQ(band, background) << step << " px in";
            }
            const QColor frame = shot.pixelColor(outward[side] + inward[side] * inset);
            if (c.border)
                EXPECT_LT(qGray(frame.rgb()), qGray(background.rgb()) - 40) << "the frame";
            else
                EXPECT_EQ(frame, background) << "no frame";
        }
        // Each case uses its own window and closes it, so no focus or drawing carries over.
        window->Close();
    }
}

TEST_F(EditFieldTest, SetFocusIsHarmlessOnHiddenOrDisabledFields)
{
    fw::EditField& hidden = sheet->field({"Hidden", "EditField", {{"Visible", false}}});
    fw::EditField& disabled = sheet->field({"Disabled", "EditField", {{"Enabled", false}}});
    fw::EditField& shown = sheet->field({"Shown", "EditField", {}});
    exposed(*sheet);
    shown.SetFocus();
    hidden.SetFocus();
    disabled.SetFocus();
    // SetFocus on the hidden and disabled fields must not move the focus to the disabled one; the
    // shown field can take it again.
    EXPECT_NE(sheet->contentWidget()->focusWidget(), disabled.widget());
    shown.SetFocus();
    EXPECT_EQ(sheet->contentWidget()->focusWidget(), shown.widget());
}

TEST_F(EditFieldTest, ScrollPositionGoesBackToTheTop)
{
    fw::EditField& f = credits();
    std::string text;
    // Eighty lines, far more than the 140 px field shows, so there is room to scroll.
    for (int i = 0; i < 80; ++i)
        text += "line " + std::to_string(i) + "\r";
    f.setText(text);
    exposed(*sheet);
    f.setScrollPosition(40);
    EXPECT_GT(static_cast<QTextEdit*>(f.widget())->verticalScrollBar()->value(), 0);
    // ScrollPosition counts lines. Asking for 40 must read back at least 39.
    EXPECT_GE(f.ScrollPosition(), 39);
    f.setScrollPosition(0);
    EXPECT_EQ(static_cast<QTextEdit*>(f.widget())->verticalScrollBar()->value(), 0);
    EXPECT_EQ(f.ScrollPosition(), 0);
}

} // namespace
