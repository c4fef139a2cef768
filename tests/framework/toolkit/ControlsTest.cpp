/*
 * Checks the toolkit's controls against the Qt widgets they create. Each test adds controls to a
 * fresh Sheet window from name/kind/property records, then compares properties, the mirrored
 * widget state, grabbed pixels, or handlers driven by Qt's synthetic mouse input. inkRows locates
 * dark text in a grabbed image so that baselines and line positions can be compared. MouseTest
 * adds a label whose handlers append to a shared log; its MouseDown result, taken from claim,
 * decides whether the release reaches MouseUp.
 */
#include "BevelButton.h"
#include "Canvas.h"
#include "CheckBox.h"
#include "DisclosureTriangle.h"
#include "EditField.h"
#include "Line.h"
#include "Listbox.h"
#include "PictureImage.h"
#include "PushButton.h"
#include "Rectangle.h"
#include "StaticText.h"
#include "ToolkitFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QToolButton>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A window that holds whatever controls a test adds.
class Sheet : public fw::Window {
public:
    // Forwards to the window's addControl so that tests outside the window can add controls of any
    // type.
    template <class T> T& add(const fw::ControlRecord& record) { return addControl<T>(record); }

protected:
    void Layout() override { applyRecord({.title = "Sheet", .width = 400, .height = 300}); }
};

class ControlsTest : public ToolkitFixture {
protected:
    // Each test gets its own 400×300 window, held through fw::Ref.
    void SetUp() override { sheet = fw::createWindow<Sheet>(); }
    fw::Ref<Sheet> sheet;
};

// Properties every drawn control has, set by name and mirrored to its widget, for every kind.
TEST_F(ControlsTest, EveryKindKeepsAndMirrorsTheCommonProperties)
{
    // Every kind is created as a RectControl and named after itself, which is why Name reads back
    // the kind.
    const char* kinds[] = {"StaticText", "PushButton", "BevelButton", "CheckBox", "EditField", "TabPanel",
                           "Listbox", "Canvas", "DisclosureTriangle", "Rectangle", "Separator"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        auto& c = sheet->add<fw::RectControl>({kind, kind, {{"Left", 12}, {"Top", 34}, {"Width", 56}, {"Height", 21},
                                                            {"TextSize", 10}, {"Bold", true}, {"Enabled", false}}});
        EXPECT_EQ(c.widget()->geometry(), QRect(12, 34, 56, 21));
        EXPECT_FALSE(c.widget()->isEnabled());
        EXPECT_TRUE(c.widget()->font().bold());
        // TextSize maps to the font's pixel size: 10 becomes 10 px.
        EXPECT_EQ(c.widget()->font().pixelSize(), 10);
        EXPECT_EQ(*c.property("Width"), fw::PropertyValue(56));
        // setProperty returns an error value that tests false when there is none, so ASSERT_FALSE
        // means the change was accepted.
        ASSERT_FALSE(c.setProperty("Visible", false));
        EXPECT_FALSE(c.widget()->isVisible());
        ASSERT_FALSE(c.setProperty("Italic", true));
        EXPECT_TRUE(c.widget()->font().italic());
        EXPECT_EQ(*c.property("Name"), fw::PropertyValue(kind));
    }
}

TEST_F(ControlsTest, PropertyErrorsNameTheProblem)
{
    auto& label = sheet->add<fw::StaticText>({"Label", "StaticText", {}});
    // Each failure carries its own code: an unknown name, a string for an integer, an integer for
    // a boolean (no coercion), and the read-only Name.
    EXPECT_EQ(label.setProperty("Caption", "x").code, fw::RuntimeErrorCode::UnknownMember);
    EXPECT_EQ(label.setProperty("Left", "12").code, fw::RuntimeErrorCode::WrongType);
    EXPECT_EQ(label.setProperty("Bold", 1).code, fw::RuntimeErrorCode::WrongType);
    EXPECT_EQ(label.setProperty("Name", "Other").code, fw::RuntimeErrorCode::ReadOnly);
    EXPECT_FALSE(label.property("Nothing").ok());
    EXPECT_FALSE(label.setProperty("Text", "fine"));
}

TEST_F(ControlsTest, SettersCompareTextsByteForByte)
{
    auto& button = sheet->add<fw::PushButton>({"Button", "PushButton", {{"Caption", "Ok"}}});
    // "Ok" and "OK" differ only in letter case, so the setter must see a change and update the
    // button's widget.
    button.setCaption("OK");
    EXPECT_EQ(button.Caption().toUtf8(), "OK");
    EXPECT_EQ(static_cast<QAbstractButton*>(button.widget())->text(), QString("OK"));
}

TEST_F(ControlsTest, TextsShowTheirCarriageReturnsAsLineBreaks)
{
    // The program's text uses \r as its line separator. The widget shows \n while the property
    // keeps \r.
    auto& label = sheet->add<fw::StaticText>({"Label", "StaticText", {{"Text", "one\rtwo\r"}, {"MultiLine", true}}});
    EXPECT_EQ(static_cast<QLabel*>(label.widget())->text(), QString("one\ntwo\n"));
    EXPECT_EQ(label.Text().toUtf8(), "one\rtwo\r");
    auto& field = sheet->add<fw::EditField>({"Field", "EditField", {{"MultiLine", true}, {"Text", "a\rb"}}});
    EXPECT_EQ(static_cast<QTextEdit*>(field.widget())->toPlainText(), QString("a\nb"));
    EXPECT_EQ(field.Text().toUtf8(), "a\rb");
}

TEST_F(ControlsTest, StaticTextColoursAndAlignment)
{
    // 0x082FDF splits into red 8, green 47, blue 223. TextAlign 1 centres the text horizontally.
    auto& label = sheet->add<fw::StaticText>({"Label", "StaticText", {{"TextColor", fw::Color::fromRgb(0x082FDF)},
                                                                        {"TextAlign", 1}}});
    const QPalette palette = label.widget()->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), QColor(8, 47, 223));
    EXPECT_LT(palette.color(QPalette::Disabled, QPalette::WindowText).alpha(), 255) << "dimmed when disabled";
    EXPECT_TRUE(static_cast<QLabel*>(label.widget())->alignment() & Qt::AlignHCenter);
    label.setTextColor(fw::RGB(200, 20, 20));
    EXPECT_EQ(label.widget()->palette().color(QPalette::WindowText), QColor(200, 20, 20));
}

// The first and last rows of `area` (in the picture) that hold dark pixels: the glyphs of black
// text; nothing when there are none.
std::optional<std::pair<int, int>> inkRows(const QImage& picture, const QRect& area)
{
    // Rows are scanned top to bottom, and the first dark pixel in a row (gray below 128) ends that
    // row's scan. first keeps the earliest such row and second moves to each later one, so dark
    // pixels in rows 14 and 22 give {14, 22}. QRect's bottom and right are inclusive.
    std::optional<std::pair<int, int>> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 128) {
                rows = std::pair(rows ? rows->first : y, y);
                break;
            }
        }
    }
    return rows;
}

// A one-line label and a field or a check box beside it, of the same top and height, share
// their baseline (the records place them so); a MultiLine label's lines begin at the top.
TEST_F(ControlsTest, StaticTextLinesSitWhereTheRecordsExpectThem)
{
    struct Case {
        const char* neighbour; // the kind beside the label, or none for a label alone
        int32_t height;
        int32_t textSize;
    };
    // Heights and text sizes for which the records expect the baselines to match; a text size of 0
    // means the default size.
    const Case cases[] = {{"EditField", 22, 0}, {"EditField", 22, 10}, {"CheckBox", 20, 0}, {"CheckBox", 19, 10},
                          {"PushButton", 20, 10}};
    // Each case is placed 40 px below the last, and its names include its top so that every
    // control is distinct.
    int32_t top = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.neighbour) + " " + std::to_string(c.height) + " px, size " +
                     std::to_string(c.textSize));
        const std::string labelName = "Label" + std::to_string(top), otherName = "Other" + std::to_string(top);
        sheet->add<fw::StaticText>({labelName.c_str(), "StaticText",
                                    {{"Left", 10}, {"Top", top}, {"Width", 100}, {"Height", c.height},
                                     {"TextSize", c.textSize}, {"Text", "Limit HEM"}}});
        // A check box's caption begins after its box: only the caption is read below. A field is
        // read-only, so that no caret stands beside its text.
        const bool captioned = std::string(c.neighbour) != "EditField";
        // The neighbour stands at x 120. Its text begins with a space, which keeps the ink away
        // from the left edge of the read area.
        std::vector<fw::PropertySetting> record = {{"Left", 120}, {"Top", top}, {"Width", 160}, {"Height", c.height},
                                                   {"TextSize", c.textSize}, {captioned ? "Caption" : "Text", " HEM Limit"}};
        if (!captioned)
            record.push_back({"ReadOnly", true});
        sheet->add<fw::RectControl>({otherName.c_str(), c.neighbour, record});
        exposed(*sheet);
        const QImage shot = sheet->contentWidget()->grab().toImage();
        const auto label = inkRows(shot, QRect(10, top, 100, c.height));
        // Inside the field's frame, or after the check box's box.
        const QRect other = captioned ? QRect(150, top + 1, 120, c.height - 2) : QRect(126, top + 4, 150, c.height - 8);
        const auto neighbour = inkRows(shot, other);
        ASSERT_TRUE(label && neighbour);
        // The last dark row stands for the baseline; the two controls may differ by at most 1 px.
        EXPECT_NEAR(label->second, neighbour->second, 1) << "baselines";
        top += 40;
    }

    // Placed at x 300, clear of the cases' columns, which end at x 280.
    auto& note = sheet->add<fw::StaticText>({"Note", "StaticText", {{"Left", 300}, {"Top", 10}, {"Width", 90},
                                                                      {"Height", 80}, {"MultiLine", true},
                                                                      {"Text", "First\rSecond"}}});
    const QImage shot = sheet->contentWidget()->grab().toImage();
    const auto lines = inkRows(shot, QRect(300, 10, 90, 80));
    ASSERT_TRUE(lines);
    // Multi-line text starts within 4 px of the box's top at 10.
    EXPECT_LE(lines->first, 10 + 4) << "from the top of its box";
    note.setMultiLine(false);
    const auto line = inkRows(sheet->contentWidget()->grab().toImage(), QRect(300, 10, 90, 80));
    ASSERT_TRUE(line);
    // Once MultiLine is turned off, the first line is centred vertically in the 80 px box, so its
    // ink lies below y 30.
    EXPECT_GT(line->first, 10 + 20) << "one line: its first line centred";
}

// The mouse, routed by Qt as it routes the user's: a press on the label, a release elsewhere.
class MouseTest : public ControlsTest {
protected:
    // Records each handler call, with coordinates relative to the control.
    std::vector<std::string> log;
    // Returned by MouseDown. Only a claimed press has its release delivered to MouseUp.
    bool claim = true;

    fw::StaticText& link()
    {
        // The label occupies (20,20)–(119,39), so a press at window point (30,25) arrives as 10,5.
        auto& l = sheet->add<fw::StaticText>({"Link", "StaticText", {{"Left", 20}, {"Top", 20}, {"Width", 100},
                                                                       {"Height", 20}, {"Text", "Show"}}});
        l.MouseDown.bind([this](int32_t x, int32_t y) {
            log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
            return claim;
        });
        l.MouseUp.bind([this](int32_t x, int32_t y) { log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); });
        return l;
    }
};

TEST_F(MouseTest, AClaimedPressDeliversItsReleaseOutsideTheControl)
{
    link();
    QWindow* native = exposed(*sheet);
    QTest::mousePress(native, Qt::LeftButton, {}, QPoint(30, 25));
    QTest::mouseRelease(native, Qt::LeftButton, {}, QPoint(300, 250));
    // The release at (300,250) is outside the label but still reaches it as 280,230, because the
    // press was claimed.
    EXPECT_EQ(log, (std::vector<std::string>{"down 10,5", "up 280,230"}));
}

TEST_F(MouseTest, AnUnclaimedPressDeliversNoRelease)
{
    claim = false;
    link();
    QWindow* native = exposed(*sheet);
    QTest::mousePress(native, Qt::LeftButton, {}, QPoint(30, 25));
    QTest::mouseRelease(native, Qt::LeftButton, {}, QPoint(30, 25));
    EXPECT_EQ(log, (std::vector<std::string>{"down 10,5"}));
}

TEST_F(MouseTest, AReleaseHandlerMayCloseTheWindow)
{
    // A raw pointer is kept because the fixture's reference is dropped before the clicks. The
    // handler closes the window while its own release is being handled.
    Sheet* raw = sheet.get();
    link().MouseUp.bind([raw](int32_t, int32_t) { raw->Close(); });
    QWindow* native = exposed(*sheet);
    sheet = nullptr;
    QTest::mousePress(native, Qt::LeftButton, {}, QPoint(30, 25));
    QTest::mouseRelease(native, Qt::LeftButton, {}, QPoint(35, 25));
    EXPECT_TRUE(fw::Window::openWindows().empty());
}

TEST_F(MouseTest, EnterAndExitAreRaised)
{
    auto& l = link();
    l.MouseEnter.bind([this] { log.push_back("enter"); });
    l.MouseExit.bind([this] { log.push_back("exit"); });
    QWindow* native = exposed(*sheet);
    // Moving outside, inside, then outside raises exactly one enter and one exit; the first move,
    // already outside, raises nothing.
    QTest::mouseMove(native, QPoint(300, 200));
    QTest::mouseMove(native, QPoint(30, 25));
    QTest::mouseMove(native, QPoint(300, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(MouseTest, BevelButtonPressesGoToMouseUpOrToAction)
{
    // The 9×11 button spans (20,20)–(28,30), so (24,25) lies inside it.
    auto& arrow = sheet->add<fw::BevelButton>({"Up", "BevelButton", {{"Left", 20}, {"Top", 20}, {"Width", 9},
                                                                      {"Height", 11}}});
    int actions = 0;
    arrow.Action.bind([&] { ++actions; });
    // Setting Value shows the pressed look. With the press claimed, the release goes to MouseUp
    // and Action is not raised.
    arrow.MouseDown.bind([&](int32_t, int32_t) { arrow.setValue(true); return claim; });
    arrow.MouseUp.bind([&](int32_t, int32_t) { log.push_back(arrow.Value() ? "up pressed" : "up"); arrow.setValue(false); return false; });
    QWindow* native = exposed(*sheet);
    QTest::mousePress(native, Qt::LeftButton, {}, QPoint(24, 25));
    EXPECT_TRUE(static_cast<QToolButton*>(arrow.widget())->isDown()) << "Value shows the pressed look";
    QTest::mouseRelease(native, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"up pressed"}));
    EXPECT_EQ(actions, 0);

    // Unclaimed, a click raises Action once and MouseUp is not called, so the log keeps its single
    // entry.
    claim = false;
    QTest::mouseClick(native, Qt::LeftButton, {}, QPoint(24, 25));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ControlsTest, BevelButtonTakesNoFocusAndShowsItsIcon)
{
    // The icon is shown at the image's own size, 9×11.
    QImage arrow(9, 11, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    auto& button = sheet->add<fw::BevelButton>({"Up", "BevelButton", {{"Icon", fw::imageToPicture(arrow)}}});
    auto* tool = static_cast<QToolButton*>(button.widget());
    EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(tool->icon().isNull());
    EXPECT_EQ(tool->iconSize(), QSize(9, 11));
    button.setAcceptFocus(true);
    EXPECT_NE(tool->focusPolicy(), Qt::NoFocus);
    // A nil Icon clears the widget's icon.
    ASSERT_FALSE(button.setProperty("Icon", nullptr));
    EXPECT_TRUE(tool->icon().isNull());
}

TEST_F(ControlsTest, CheckBoxActionComesFromClicksOnly)
{
    auto& box = sheet->add<fw::CheckBox>({"Box", "CheckBox", {{"Caption", " Play"}, {"Width", 100}, {"Height", 20}}});
    std::vector<bool> seen;
    box.Action.bind([&] { seen.push_back(box.Value()); });
    // A change made by the program raises no Action; only the widget's click below does.
    box.setValue(true);
    EXPECT_TRUE(static_cast<QAbstractButton*>(box.widget())->isChecked());
    EXPECT_TRUE(seen.empty());
    static_cast<QAbstractButton*>(box.widget())->click();
    // The box was on before the click, so Action sees the already-toggled value, false.
    EXPECT_EQ(seen, std::vector<bool>{false}) << "the new value is in place when Action runs";
}

TEST_F(ControlsTest, DisclosureTriangleTogglesBeforeAction)
{
    auto& triangle = sheet->add<fw::DisclosureTriangle>({"Fold", "DisclosureTriangle", {{"Width", 18}, {"Height", 18}}});
    std::vector<bool> seen;
    triangle.Action.bind([&] { seen.push_back(triangle.Value()); });
    auto* button = static_cast<QToolButton*>(triangle.widget());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    button->click();
    button->click();
    // Starting closed, each click toggles before Action runs: true, then false.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, ListboxRowsAndSelection)
{
    auto& list = sheet->add<fw::Listbox>({"List", "Listbox", {{"Width", 147}, {"Height", 103}}});
    for (const char* name : {"Backup", "Photos", "Music"})
        list.AddRow(name);
    auto* widget = static_cast<QListWidget*>(list.widget());
    ASSERT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(1).toUtf8(), "Photos");

    list.setSelected(0, true);
    list.setSelected(2, true);
    // With SelectionType 0, selecting row 2 deselects row 0.
    EXPECT_FALSE(list.Selected(0)) << "one row at a time with SelectionType 0";
    EXPECT_TRUE(widget->item(2)->isSelected());

    // A selection made on the widget is read back through Selected.
    widget->item(1)->setSelected(true); // as the user's click does
    EXPECT_TRUE(list.Selected(1));
    EXPECT_FALSE(list.Selected(2));

    // Removing row 1 shifts "Music" from index 2 to index 1.
    list.RemoveRow(1);
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(1).toUtf8(), "Music");
    EXPECT_EQ(widget->count(), 2);
    // Valid indices run from 0 to ListCount-1; anything outside that range throws.
    EXPECT_THROW(list.List(2), fw::OutOfBoundsException);
    EXPECT_THROW(list.RemoveRow(-1), fw::OutOfBoundsException);
    EXPECT_THROW(list.Selected(5), fw::OutOfBoundsException);

    // The rows are replaced: the count stays 2 and row 1 becomes "Two".
    list.setInitialValue("One\rTwo");
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(widget->item(1)->text(), QString("Two"));

    // SelectionType 1 lets several rows stay selected.
    list.setSelectionType(1);
    list.setSelected(0, true);
    list.setSelected(1, true);
    EXPECT_TRUE(list.Selected(0) && list.Selected(1));
    EXPECT_EQ(list.ColumnCount(), 1);
}

TEST_F(ControlsTest, LineSpansItsEndPoints)
{
    auto& line = sheet->add<fw::Line>({"Line1", "Line", {{"X1", 14}, {"Y1", 240}, {"X2", 371}, {"Y2", 241},
                                                          {"BorderWidth", 1}, {"LineColor", fw::Color{}}}});
    // The end points are inclusive: width 371-14+1 = 358 and height 241-240+1 = 2.
    EXPECT_EQ(line.widget()->geometry(), QRect(14, 240, 358, 2));
}

TEST_F(ControlsTest, RectangleAndCanvasDrawWhatTheirPropertiesSay)
{
    // With no border, the point (20,20) shows the fill 0xFF9C99.
    sheet->add<fw::Rectangle>({"Panel", "Rectangle", {{"Left", 0}, {"Top", 0}, {"Width", 40}, {"Height", 40},
                                                       {"FillColor", fw::Color::fromRgb(0xFF9C99)}, {"BorderWidth", 0}}});
    QImage backdrop(4, 4, QImage::Format_ARGB32);
    backdrop.fill(QColor(10, 200, 30));
    auto& canvas = sheet->add<fw::Canvas>({"Canvas1", "Canvas", {{"Left", 100}, {"Top", 0}, {"Width", 8}, {"Height", 8}}});
    // The 4×4 backdrop sits at the canvas's corner. Pixel (101,2) falls inside it, while (106,6)
    // lies 6 px in and outside it.
    canvas.setBackdrop(fw::imageToPicture(backdrop));
    exposed(*sheet);
    const QImage shot = sheet->contentWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(0xFF, 0x9C, 0x99));
    EXPECT_EQ(shot.pixelColor(101, 2), QColor(10, 200, 30));
    EXPECT_NE(shot.pixelColor(106, 6), QColor(10, 200, 30)) << "drawn at its own size";
}

} // namespace
