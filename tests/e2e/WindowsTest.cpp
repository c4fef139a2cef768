// The status menu's entries open their windows, each once, centred on the screen; a quit
// closes them all.
#include "E2ETest.h"
#include "TestApplication.h"

namespace
{

// Each case names a screenshot, a test on the menu labels that picks its entry, the title its
// window must have and that window's size. The test clicks the entry through the status item's
// service, waits for a window of that title and size, and checks that it lies centred on the Xvfb
// screen. It then clicks the entry again and checks that one window of that title remains. The
// cases run in order, so all four windows are open when Quit is chosen, and the program must then
// end normally with code 0.
struct MenuWindowCase {
    const char* screenshotName;
    std::function<bool(const QString&)> entry;
    const char* title;
    QSize size;
};

bool isLabel(const QString& label, const char* expected)
{
    return label == QLatin1String(expected);
}

using WindowsTest = E2ETest;

TEST_F(WindowsTest, MenuEntriesOpenTheirWindowsOnceCentredOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    ASSERT_TRUE(writePreferences(quietPreferences()));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty()) << "no status item registered";

    const MenuWindowCase cases[] = {
        {"AboutWin",
         [](const QString& l) { return isLabel(l, "About Brenvik"); },
         "About Brenvik",
         {300, 312}},
        {"donatewin",
         [](const QString& l) { return isLabel(l, "Donate"); },
         "Brenvik - Donate",
         {415, 204}},
        {"InfoWin",
         [](const QString& l) { return l.startsWith(QLatin1String("File System ")); },
         "Brenvik - Volume Information",
         {293, 348}},
        {"PrefWin",
         [](const QString& l) { return isLabel(l, "Preferences"); },
         "Brenvik",
         {547, 330}},
    };
    for (const MenuWindowCase& c : cases) {
        SCOPED_TRACE(c.screenshotName);
        const QString title = QString::fromUtf8(c.title);
        ASSERT_TRUE(clickMenu(service, c.entry));
        const std::optional<DisplayWindows::Window> window = waitForWindow(title, c.size);
        ASSERT_TRUE(window.has_value()) << "no window \"" << c.title << "\"";
        screenshot(*window, QString::fromUtf8(c.screenshotName));
        // For the About window, 300 x 312 on the 1280 x 1024 screen gives a centre position of
        // (490, 356); a top-left corner within 2 pixels of it, by Manhattan distance, passes.
        const QPoint centred((XvfbDisplay::kWidth - c.size.width()) / 2,
                             (XvfbDisplay::kHeight - c.size.height()) / 2);
        EXPECT_LE((window->geometry.topLeft() - centred).manhattanLength(), 2)
            << window->geometry.x() << "," << window->geometry.y();

        // Chosen again while it is open: the same window, not a second one.
        ASSERT_TRUE(clickMenu(service, c.entry));
        // Gives a second window time to map before the windows of that title are counted.
        TestApplication::settle(500);
        EXPECT_EQ(windows().withTitle(program().pid(), title).size(), 1);
    }

    // A quit with all of them open still ends cleanly.
    ASSERT_TRUE(quitThroughMenu(service)) << "the program did not end after \"Quit\"";
    EXPECT_EQ(program().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program().exitCode(), 0);
}

} // namespace
