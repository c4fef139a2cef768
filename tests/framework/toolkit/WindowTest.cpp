/*
 * Exercises the toolkit's windows through LoggingWindow, which records its creation steps and
 * counts presses of its two buttons. Tests create windows with fw::createWindow or
 * fw::singleWindow. They drive them through their own calls, their Qt widgets or simulated keys,
 * then check the log, control lookups, widget state and the open-window list. Subclasses change
 * the shared record in their constructors, so Layout applies another size, placement or a close
 * box. The last test paints with QuickDraw into a hidden window's port and expects the pixels to
 * appear once the window shows again.
 */
#include "CheckBox.h"
#include "EditField.h"
#include "PushButton.h"
#include "ScreenInfo.h"
#include "StaticText.h"
#include "TabPanel.h"
#include "ToolkitFixture.h"
#include "WindowPortService.h"
#include "WindowPortView.h"

#include <Carbon/QuickDraw.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QTabWidget>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using fw::ControlRecord;

// A window that logs its creation steps and its controls' events.
class LoggingWindow : public fw::Window {
public:
    // Each creation step and each control's Open event appends its name here, so one expected list
    // can check the whole order.
    std::vector<std::string> log;
    int okPresses = 0;
    int cancelPresses = 0;
    bool closeOnOk = false;
    // Layout reads this through applyRecord, so subclass constructors that change it before
    // creation alter size, placement or close box.
    fw::WindowRecord record{.title = "Logging", .width = 400, .height = 200};

protected:
    void Layout() override
    {
        log.push_back("Layout");
        applyRecord(record);
    }

    void CreateControls() override
    {
        log.push_back("CreateControls");
        // Ok is the default button and Later the cancel button; that is how Return, Enter and
        // Escape reach them in the key test.
        addControl<fw::PushButton>({"Ok", "PushButton", {{"Left", 300}, {"Top", 160}, {"Width", 80},
                                    {"Height", 20}, {"Caption", "Ok"}, {"Default", true}}})
            .Action.bind(this, &LoggingWindow::Ok_Action);
        addControl<fw::PushButton>({"Later", "PushButton", {{"Left", 200}, {"Top", 160}, {"Width", 80},
                                    {"Height", 20}, {"Caption", "Later"}, {"Cancel", true}}})
            .Action.bind([this] { ++cancelPresses; });
        addControl({"Field", "EditField", {{"Left", 10}, {"Top", 10}, {"Width", 100}, {"Height", 22}}});
        // Binds Open on all three controls once they exist; name points at a string literal, so
        // capturing the pointer by value stays valid.
        for (const char* name : {"Ok", "Later", "Field"})
            control(name).Open.bind([this, name] { log.push_back(std::string(name) + ".Open"); });
        Open.bind([this] { log.push_back("Open"); });
    }

    void AddMenuHandlers() override { log.push_back("AddMenuHandlers"); }

private:
    // Counts before closing, so okPresses still records the press even when the handler destroys
    // its own window.
    void Ok_Action()
    {
        ++okPresses;
        if (closeOnOk)
            Close();
    }
};

class WindowTest : public ToolkitFixture {};

TEST_F(WindowTest, CreationRunsEveryStepInOrderBeforeReturning)
{
    fw::Ref<LoggingWindow> w = fw::createWindow<LoggingWindow>();
    // The controls' Open events follow AddMenuHandlers in the order the controls were added, and
    // the window's own Open comes last.
    EXPECT_EQ(w->log, (std::vector<std::string>{"Layout", "CreateControls", "AddMenuHandlers", "Ok.Open",
                                                "Later.Open", "Field.Open", "Open"}));
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Width(), 400);
    EXPECT_EQ(w->Height(), 200);
    EXPECT_EQ(w->contentWidget()->windowTitle(), QString("Logging"));
}

TEST_F(WindowTest, LooksControlsUpByNameAndRaisesForMissingOnes)
{
    fw::Ref<LoggingWindow> w = fw::createWindow<LoggingWindow>();
    EXPECT_EQ(w->control<fw::PushButton>("Ok").Caption().toUtf8(), "Ok");
    // An unknown name, a name differing only in case, and a right name asked for as the wrong
    // control type all throw NilObjectException.
    EXPECT_THROW(w->control("Nothing"), fw::NilObjectException);
    EXPECT_THROW(w->control("ok"), fw::NilObjectException) << "names match exactly";
    EXPECT_THROW(w->control<fw::CheckBox>("Ok"), fw::NilObjectException);
}

TEST_F(WindowTest, SingleWindowFindsTheOpenOneOrMakesANewOne)
{
    fw::Ref<LoggingWindow> first = fw::singleWindow<LoggingWindow>();
    EXPECT_EQ(fw::singleWindow<LoggingWindow>(), first);
    // Seven is the length of one creation's log, so a second creation would have lengthened it.
    EXPECT_EQ(first->log.size(), 7u) << "no second creation";
    first->Close();
    fw::Ref<LoggingWindow> second = fw::singleWindow<LoggingWindow>();
    EXPECT_NE(second, first);
    EXPECT_EQ(fw::findWindow<LoggingWindow>(), second);
}

TEST_F(WindowTest, ReturnAndEscapePressTheDefaultAndCancelButtons)
{
    fw::Ref<LoggingWindow> w = fw::createWindow<LoggingWindow>();
    QWindow* native = exposed(*w);
    w->control<fw::EditField>("Field").SetFocus();
    QTest::keyClick(native, Qt::Key_Return);
    EXPECT_EQ(w->okPresses, 1) << "Return in a one-line field still presses the default button";
    QTest::keyClick(native, Qt::Key_Enter);
    EXPECT_EQ(w->okPresses, 2);
    QTest::keyClick(native, Qt::Key_Escape);
    EXPECT_EQ(w->cancelPresses, 1);

    w->control<fw::PushButton>("Ok").setEnabled(false);
    QTest::keyClick(native, Qt::Key_Return);
    EXPECT_EQ(w->okPresses, 2) << "a disabled default button is not pressed";
}

TEST_F(WindowTest, CloseDestroysTheWindowAndNoEventReachesItAfterwards)
{
    fw::Ref<LoggingWindow> w = fw::createWindow<LoggingWindow>();
    // ok holds its own reference, so the PushButton can still be queried after Close detaches it
    // from the window.
    fw::Ref<fw::PushButton> ok(&w->control<fw::PushButton>("Ok"));
    QWidget* okWidget = ok->widget();
    w->Close();
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(fw::Window::openWindows().empty());
    EXPECT_EQ(ok->window(), nullptr);
    EXPECT_FALSE(ok->Action.isBound());
    // Clicks the Qt button kept from before the close; with Action unbound, okPresses must stay
    // zero.
    static_cast<QAbstractButton*>(okWidget)->click();
    EXPECT_EQ(w->okPresses, 0);
    w->Close(); // a second Close does nothing
}

TEST_F(WindowTest, AHandlerMayCloseItsOwnWindow)
{
    fw::Ref<LoggingWindow> w = fw::createWindow<LoggingWindow>();
    w->closeOnOk = true;
    LoggingWindow* raw = w.get();
    // The Close inside Ok_Action then runs, through the Return key, with no outside reference
    // keeping the window; raw is not used after that key press.
    w = nullptr; // only the list of open windows holds it now
    QTest::keyClick(exposed(*raw), Qt::Key_Return);
    EXPECT_TRUE(fw::Window::openWindows().empty());
    flushDeletes();
}

TEST_F(WindowTest, ShowBringsToFrontWithoutMoving)
{
    fw::Ref<LoggingWindow> w = fw::createWindow<LoggingWindow>();
    w->setLeft(37);
    w->setTop(-12);
    w->Hide();
    EXPECT_FALSE(w->Visible());
    w->Show();
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Left(), 37);
    EXPECT_EQ(w->Top(), -12);
    w->setHeight(530);
    EXPECT_EQ(w->Height(), 530);
    EXPECT_EQ(w->Left(), 37) << "a new height keeps the place";
}

struct CentringCase {
    int32_t screen, window, origin;
};

TEST(CenteredOrigin, HalvesAsDoublesAndTruncatesTowardZero)
{
    // The origin is (screen - window) / 2 truncated toward zero: 1440 and 547 give 446.5, so 446;
    // 300 and 547 give -123.5, so -123 rather than -124; 0 and 5 give -2.
    const CentringCase cases[] = {
        {900, 330, 285}, {1440, 547, 446}, {800, 415, 192}, {300, 547, -123}, {0, 5, -2}, {1, 0, 0}, {600, 600, 0},
    };
    for (const CentringCase& c : cases)
        EXPECT_EQ(fw::centeredOrigin(c.screen, c.window), c.origin) << c.screen << " " << c.window;
}

class CentredWindow : public LoggingWindow {
public:
    CentredWindow()
    {
        record.placement = 2;
        record.width = 415;
        record.height = 204;
    }
};

TEST_F(WindowTest, PlacementTwoCentresOnTheMainScreenAtCreation)
{
    const fw::ScreenInfo screen = fw::Screen(0);
    ASSERT_GT(screen.Width(), 0);
    ASSERT_GT(screen.Height(), 0);
    fw::Ref<CentredWindow> w = fw::createWindow<CentredWindow>();
    // For a main screen 1440 wide at left 0 this expects 0 + (1440 - 415) / 2 truncated, that is
    // 512.
    EXPECT_EQ(w->Left(), screen.Left() + fw::centeredOrigin(screen.Width(), 415));
    EXPECT_EQ(w->Top(), screen.Top() + fw::centeredOrigin(screen.Height(), 204));
    EXPECT_THROW(fw::Screen(7), fw::NilObjectException);
}

TEST_F(WindowTest, TheCloseBoxClosesOnlyAWindowThatHasOne)
{
    fw::Ref<LoggingWindow> plain = fw::createWindow<LoggingWindow>();
    // Closing the content widget is ignored for a window whose record has no close box: it stays
    // open and visible.
    plain->contentWidget()->close();
    EXPECT_FALSE(plain->isClosed());
    EXPECT_TRUE(plain->Visible());

    class Boxed : public LoggingWindow {
    public:
        Boxed() { record.closeBox = true; }
    };
    fw::Ref<Boxed> boxed = fw::createWindow<Boxed>();
    EXPECT_TRUE(boxed->contentWidget()->windowFlags() & Qt::WindowCloseButtonHint);
    boxed->contentWidget()->close();
    EXPECT_TRUE(boxed->isClosed());
}

TEST_F(WindowTest, MouseCursorTakesTheSystemCursors)
{
    fw::Ref<LoggingWindow> w = fw::createWindow<LoggingWindow>();
    w->setMouseCursor(fw::SystemCursor::FingerPointer);
    EXPECT_EQ(w->contentWidget()->cursor().shape(), Qt::PointingHandCursor);
    w->setMouseCursor(fw::SystemCursor::StandardPointer);
    EXPECT_EQ(w->contentWidget()->cursor().shape(), Qt::ArrowCursor);
}

// A window whose control records name an unknown kind or property fails to open and is closed.
class BadRecordWindow : public fw::Window {
public:
    const char* kind = "StaticText";

protected:
    // StaticText is a kind this file creates elsewhere, so the refusal comes from the property
    // Txet.
    void CreateControls() override { addControl({"Label", kind, {{"Txet", "typo"}}}); }
};

TEST_F(WindowTest, ARefusedRecordRaisesAndLeavesNoWindowOpen)
{
    // The failure arises while controls are created, and the partly built window must not stay in
    // openWindows.
    EXPECT_THROW(fw::createWindow<BadRecordWindow>(), fw::RuntimeException);
    EXPECT_TRUE(fw::Window::openWindows().empty());
}

// Tabs: a panel of three tabs and a control on each of two of them.
class TabWindow : public fw::Window {
protected:
    void CreateControls() override
    {
        addControl({"Tabs", "TabPanel", {{"Width", 300}, {"Height", 200}, {"TabDefinition", "One\rTwo\rThree"}}});
        // TabPanelIndex counts from 1 while the panel's Value counts from 0: index 1 shows at
        // Value 0 and index 2 at Value 1, as the test checks.
        addControl({"OnOne", "StaticText", {{"TabPanelIndex", 1}, {"Text", "first"}}});
        addControl({"OnTwo", "CheckBox", {{"TabPanelIndex", 2}}});
        addControl({"OnWindow", "StaticText", {{"Top", 250}}});
    }
};

TEST_F(WindowTest, ATabShowsOnlyItsOwnControls)
{
    fw::Ref<TabWindow> w = fw::createWindow<TabWindow>();
    auto shown = [&](const char* name) { return w->control<fw::RectControl>(name).widget()->isVisible(); };
    auto& tabs = w->control<fw::TabPanel>("Tabs");
    EXPECT_EQ(static_cast<QTabWidget*>(tabs.widget())->count(), 3);
    EXPECT_TRUE(shown("OnOne"));
    EXPECT_FALSE(shown("OnTwo"));
    EXPECT_TRUE(shown("OnWindow"));

    tabs.setValue(1);
    EXPECT_FALSE(shown("OnOne"));
    EXPECT_TRUE(shown("OnTwo"));
    tabs.setValue(2);
    EXPECT_FALSE(shown("OnOne") || shown("OnTwo"));
    EXPECT_TRUE(shown("OnWindow"));

    // Changing the Qt tab directly must update Value and the shown controls just as setValue does.
    static_cast<QTabWidget*>(tabs.widget())->setCurrentIndex(0); // as a click on the tab does
    EXPECT_EQ(tabs.Value(), 0);
    EXPECT_TRUE(shown("OnOne"));

    w->control<fw::RectControl>("OnTwo").setVisible(false);
    tabs.setValue(1);
    EXPECT_FALSE(shown("OnTwo")) << "an invisible control stays hidden on its tab";
}

class PortWindow : public fw::Window {
protected:
    void Layout() override { applyRecord({.title = "Port", .width = 40, .height = 30}); }
};

// A window's port is checked for new drawing while the window shows, and costs nothing while it
// is hidden; what was drawn meanwhile shows as it comes back.
TEST_F(WindowTest, APortIsCheckedOnlyWhileItsWindowShows)
{
    fw::Ref<PortWindow> w = fw::createWindow<PortWindow>();
    exposed(*w);
    // The QuickDraw window behind the toolkit window's handle; the painting below goes to it
    // directly, not through Qt.
    auto* port = static_cast<WindowRef>(fw::WindowPortService::windowHandle(w->handle()));
    ASSERT_NE(port, nullptr);
    auto* view = w->contentWidget()->findChild<fw::WindowPortView*>();
    ASSERT_NE(view, nullptr);
    // Counts timers registered on the port view: one while the window shows, none while it is
    // hidden.
    auto timers = [&] { return QAbstractEventDispatcher::instance()->registeredTimers(view).size(); };
    EXPECT_EQ(timers(), 1);

    w->Hide();
    EXPECT_EQ(timers(), 0);
    SetPort(reinterpret_cast<GrafPtr>(GetWindowPort(port)));
    const RGBColor red = {0xFFFF, 0, 0};
    // A QuickDraw Rect is top, left, bottom, right, so this covers the whole 40 by 30 content set
    // in PortWindow's Layout.
    const Rect all = {0, 0, 30, 40};
    RGBForeColor(&red);
    PaintRect(&all);

    exposed(*w);
    EXPECT_EQ(timers(), 1);
    // Gives the restarted timer time to pick up the red painted while hidden; pixel (20, 15) lies
    // inside the painted area.
    QTest::qWait(50);
    EXPECT_EQ(w->contentWidget()->grab().toImage().pixel(20, 15), qRgb(255, 0, 0));
}

} // namespace
