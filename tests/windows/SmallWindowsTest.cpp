/*
 * Tests the program's small windows on the offscreen platform through WindowsFixture: where they
 * are centred, how their accessors find an open window again, and what their buttons, links and
 * texts do. singleWindows builds a list of named openers. Each test walks that list, opening,
 * checking and closing every window in turn, so one window's state does not carry into the next.
 * The fixture records the addresses given to ShowURL in openedUrls, and the donate and about tests
 * compare those against the windows' page constants. WelcomeTest opens the welcome window in
 * SetUp, so each of its tests starts from that window already shown.
 */
#include "AboutWin.h"
#include "CenterOnMainScreen.h"
#include "DisclosureTriangle.h"
#include "EditField.h"
#include "HowToFreeSpace.h"
#include "InfoWin.h"
#include "PrefWin.h"
#include "ProgramWindows.h"
#include "PushButton.h"
#include "ScreenInfo.h"
#include "StaticText.h"
#include "StringFunctions.h"
#include "Varning.h"
#include "Varning2.h"
#include "WindowsFixture.h"
#include "donatewin.h"
#include "welcomewin.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Adds nothing to WindowsFixture; it only gives these tests their own suite name.
class SmallWindowsTest : public WindowsFixture {};

// A plain window of a given size, to centre.
class Plain : public fw::Window {
public:
    // Only stores the size; Layout reads it back when the window is built.
    Plain(int32_t width, int32_t height) : m_width(width), m_height(height) {}

protected:
    // Passes the stored size through applyRecord, so CenterOnMainScreen has a known width and
    // height to centre.
    void Layout() override { applyRecord({.title = "Plain", .width = m_width, .height = m_height}); }

private:
    int32_t m_width;
    int32_t m_height;
};

TEST_F(SmallWindowsTest, CentringHalvesAsDoublesAndTruncatesTowardZero)
{
    // The expected origins below assume an 800 by 800 screen, so the test stops here if the
    // platform reports another size.
    const fw::ScreenInfo screen = fw::Screen(0);
    ASSERT_EQ(screen.Width(), 800) << "the offscreen platform's screen";
    ASSERT_EQ(screen.Height(), 800);
    // Each origin is half the screen minus half the window, computed as doubles and then
    // truncated. A width of 653 gives 400 - 326.5 = 73.5, kept as 73. A width of 1001 gives
    // -100.5, kept as -100 rather than -101.
    const struct {
        int32_t width, height, left, top;
    } cases[] = {
        {653, 365, 73, 217},      // 400 - 326.5 and 400 - 182.5
        {800, 800, 0, 0},
        {293, 348, 253, 226},
        {1001, 1601, -100, -400}, // -100.5 and -400.5: toward zero, not down
        {2, 1, 399, 399},         // 399.5
    };
    for (const auto& c : cases) {
        const fw::Ref<Plain> w = fw::createWindow<Plain>(c.width, c.height);
        brenvik::CenterOnMainScreen(*w);
        EXPECT_EQ(w->Left(), c.left) << c.width << " x " << c.height;
        EXPECT_EQ(w->Top(), c.top) << c.width << " x " << c.height;
        // Closing each window keeps openWindows free of leftovers for the later cases.
        w->Close();
    }
}

using Opener = std::pair<const char*, std::function<fw::Ref<fw::Window>()>>;

// The windows that have an accessor, each through it.
std::vector<Opener> singleWindows()
{
    // Each lambda calls the window's accessor and widens the result to a plain window reference,
    // so every opener has the same signature.
    return {
        {"Varning", [] { return fw::Ref<fw::Window>(brenvik::Varning()); }},
        {"InfoWin", [] { return fw::Ref<fw::Window>(brenvik::InfoWin()); }},
        {"HowToFreeSpace", [] { return fw::Ref<fw::Window>(brenvik::HowToFreeSpace()); }},
        {"donatewin", [] { return fw::Ref<fw::Window>(brenvik::donatewin()); }},
        {"AboutWin", [] { return fw::Ref<fw::Window>(brenvik::AboutWin()); }},
        {"welcomewin", [] { return fw::Ref<fw::Window>(brenvik::welcomewin()); }},
    };
}

TEST_F(SmallWindowsTest, EveryWindowOpensCentredOnTheMainScreen)
{
    const fw::ScreenInfo screen = fw::Screen(0);
    std::vector<Opener> windows = singleWindows();
    // Varning2 is not in singleWindows and is created directly, so it is checked for centring here
    // but not for being found again.
    windows.emplace_back("Varning2", [] { return fw::Ref<fw::Window>(fw::createWindow<class brenvik::Varning2>()); });
    for (const auto& [name, open] : windows) {
        const fw::Ref<fw::Window> w = open();
        EXPECT_TRUE(w->Visible()) << name;
        // centeredOrigin applies the rule the case table above checks, so the test needs no
        // per-window sizes.
        EXPECT_EQ(w->Left(), fw::centeredOrigin(screen.Width(), w->Width())) << name;
        EXPECT_EQ(w->Top(), fw::centeredOrigin(screen.Height(), w->Height())) << name;
        w->Close();
    }
}

TEST_F(SmallWindowsTest, SingleWindowsAreFoundAgainByTheirAccessors)
{
    const std::vector<Opener> accessors = singleWindows();
    for (const auto& [name, accessor] : accessors) {
        const fw::Ref<fw::Window> first = accessor();
        // Moving the window marks it: the next checks show that the accessor returned this same
        // window, not a fresh one laid out again.
        first->setLeft(3);
        EXPECT_EQ(accessor(), first) << name;
        EXPECT_EQ(first->Left(), 3) << name;
        first->Close();
        // After Close the accessor opens a new window, and that window stays open into the next
        // loop step.
        EXPECT_NE(accessor(), first) << name;
    }
    // Each accessor was called once more after its window closed, leaving exactly one new window
    // per entry still open.
    EXPECT_EQ(fw::Window::openWindows().size(), accessors.size());
}

TEST_F(SmallWindowsTest, TheAdviceKeepsItsSpacingAndOkCloses)
{
    const fw::Ref<fw::Window> w = brenvik::HowToFreeSpace();
    EXPECT_EQ(w->Title().toUtf8(), "Brenvik - Simple ways to free space");
    // The texts must match byte for byte, including the carriage returns between lines and the
    // double blank in the second text.
    EXPECT_EQ(w->control<fw::StaticText>("StaticText1").Text().toUtf8(),
              "Empty the Trash\rArchive old files\rClean up system logs and temporary files\r"
              "Remove unused localization files\rDelete the Previous Systems folder from a prior Archive and "
              "Install\rUninstall Mac OS 9\r");
    EXPECT_EQ(w->control<fw::StaticText>("StaticText2").Text().toUtf8(),
              "Move your iPhoto Library folder or your iTunes Music to another disk  partition");
    // closeBoxClicked reports false here; the default button is what closes this window.
    EXPECT_FALSE(w->closeBoxClicked());
    EXPECT_TRUE(w->pressDefaultButton());
    EXPECT_TRUE(w->isClosed());
}

TEST_F(SmallWindowsTest, DonateOpensThePageAndClosesLaterOnlyCloses)
{
    // The window is opened through ProgramWindows and then looked up by type, so the test does not
    // rely on what showDonatewin returns.
    brenvik::ProgramWindows::showDonatewin();
    fw::Ref<fw::Window> w = fw::findWindow<class brenvik::donatewin>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->control<fw::StaticText>("StaticText1").Text().toUtf8(),
              "Brenvik is a free but if you like it you could show your appreciation by donate a dime or two.\r\r"
              "$1= a can of baked beans.\r$10 = ten cans of baked beans.........\r\rEvery buck matters.\r");
    EXPECT_EQ(w->control<fw::StaticText>("StaticText2").Text().toUtf8(), "-The Tollmark Team ");
    // Pressing the default button both closes the window and opens the donation page, which the
    // ShowURL hook records in openedUrls.
    EXPECT_TRUE(w->pressDefaultButton()); // Return is "Donate"
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(openedUrls, std::vector<std::string>{brenvik::donatewin::kDonationPage});

    // A fresh window comes from the accessor. Its second button closes it without opening a page,
    // so openedUrls keeps only the earlier entry.
    w = brenvik::donatewin();
    w->control<fw::PushButton>("PushButton2").push();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(openedUrls.size(), 1u);
}

TEST_F(SmallWindowsTest, TheAboutWindowsLinkAndCredits)
{
    brenvik::ProgramWindows::showAboutWin();
    const fw::Ref<fw::Window> w = fw::findWindow<class brenvik::AboutWin>();
    ASSERT_TRUE(w);
    auto& link = w->control<fw::StaticText>("StaticText5");
    EXPECT_EQ(link.Text().toUtf8(), brenvik::AboutWin::kHomePage);
    // The events are raised directly, with no real mouse input, to check that the cursor changes
    // on hover and changes back on leave.
    link.MouseEnter.raise();
    EXPECT_EQ(w->MouseCursor(), fw::SystemCursor::FingerPointer);
    link.MouseExit.raise();
    EXPECT_EQ(w->MouseCursor(), fw::SystemCursor::StandardPointer);
    const fw::Color colour = link.TextColor();
    // MouseDown returns false and the URL is already recorded, so the page opens on the press; the
    // colour read before the press is unchanged after it.
    EXPECT_FALSE(link.MouseDown.raise(4, 4)); // the page opens on the press
    EXPECT_EQ(openedUrls, std::vector<std::string>{brenvik::AboutWin::kHomePage});
    EXPECT_EQ(link.TextColor(), colour);

    // Shown again while open, the credits are not built again: an edit stays.
    auto& credits = w->control<fw::EditField>("EditField1");
    // InStr gives 0 here, so the built credits hold no '<'.
    ASSERT_EQ(fw::InStr(credits.Text(), "<"), 0);
    credits.setText("edited");
    brenvik::ProgramWindows::showAboutWin();
    // The same window object comes back, and its edit field still reads the edited text, so
    // showing the window again did not rebuild it.
    EXPECT_EQ(fw::findWindow<class brenvik::AboutWin>().get(), w.get());
    EXPECT_EQ(credits.Text().toUtf8(), "edited");
    EXPECT_TRUE(w->pressDefaultButton());
    EXPECT_TRUE(w->isClosed());
}

class WelcomeTest : public WindowsFixture {
protected:
    // The base SetUp runs first so that settings and hooks are reset before the welcome window
    // opens. The ASSERT stops the test if no window was found.
    void SetUp() override
    {
        WindowsFixture::SetUp();
        brenvik::ProgramWindows::showWelcomewin();
        w = fw::findWindow<class brenvik::welcomewin>();
        ASSERT_TRUE(w);
    }

    fw::Ref<fw::Window> w;
};

TEST_F(WelcomeTest, OpensFoldedAndTheTriangleFoldsOutAndIn)
{
    EXPECT_EQ(w->Width(), 503);
    EXPECT_EQ(w->Height(), 260);
    // The window is exposed before QTest sends real clicks to its widgets.
    exposed(*w);
    auto& triangle = w->control<fw::DisclosureTriangle>("DisclosureTriangle1");
    // Each click toggles the height between 530 and 260 while the width stays 503, so three clicks
    // go out, in, out.
    const int expected[] = {530, 260, 530};
    for (int height : expected) {
        QTest::mouseClick(triangle.widget(), Qt::LeftButton);
        EXPECT_EQ(w->Height(), height);
        EXPECT_EQ(w->Width(), 503);
    }
    // The words beside the triangle are a plain label.
    QTest::mouseClick(w->control<fw::StaticText>("StaticText4").widget(), Qt::LeftButton);
    EXPECT_EQ(w->Height(), 530);
    EXPECT_EQ(w->control<fw::StaticText>("StaticText8").Text().toUtf8(),
              "To access preferences and other functions in Brenvik, simply click the on the menu in the upper "
              "right corner.");
}

TEST_F(WelcomeTest, ReturnShowsThePreferencesOnceAndCloses)
{
    // The preferences window is already open before Return is pressed, so the default button must
    // reuse it rather than open a second one.
    brenvik::ProgramWindows::showPrefWin();
    const fw::Ref<fw::Window> prefs = fw::findWindow<class brenvik::PrefWin>();
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(w->pressDefaultButton());
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(fw::findWindow<class brenvik::PrefWin>().get(), prefs.get());
    EXPECT_EQ(openCount<class brenvik::PrefWin>(), 1u);
    EXPECT_TRUE(prefs->Visible());
}

TEST_F(WelcomeTest, NotNowOnlyCloses)
{
    // PushButton2 closes the window, and no preferences window is opened.
    w->control<fw::PushButton>("PushButton2").push();
    EXPECT_TRUE(w->isClosed());
    EXPECT_FALSE(fw::findWindow<class brenvik::PrefWin>());
}

} // namespace
