#include "AboutWin.h"
#include "DisclosureTriangle.h"
#include "EditField.h"
#include "HowToFreeSpace.h"
#include "InfoWin.h"
#include "ProgramWindows.h"
#include "Varning.h"
#include "Varning2.h"
#include "WindowsFixture.h"
#include "donatewin.h"
#include "welcomewin.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

class ScreenshotTest : public WindowsFixture {
protected:
    using Opener = std::function<fw::Ref<fw::Window>()>;

    // Every window the program opens, and the looks of them that differ.
    static std::vector<std::pair<const char*, Opener>> everyWindow()
    {
        return {
            {"Varning", [] { return fw::Ref<fw::Window>(brenvik::Varning()); }},
            {"Varning2",
             [] {
                 brenvik::App().volnameforotherdrive = "Photo Archive";
                 return fw::Ref<fw::Window>(fw::createWindow<class brenvik::Varning2>());
             }},
            {"InfoWin",
             [] {
                 brenvik::ProgramWindows::showVolymInfo(0);
                 return fw::Ref<fw::Window>(fw::findWindow<class brenvik::InfoWin>());
             }},
            {"HowToFreeSpace", [] { return fw::Ref<fw::Window>(brenvik::HowToFreeSpace()); }},
            {"donatewin", [] { return fw::Ref<fw::Window>(brenvik::donatewin()); }},
            {"AboutWin", [] { return fw::Ref<fw::Window>(brenvik::AboutWin()); }},
            {"AboutWin-credits-end",
             [] {
                 const fw::Ref<class brenvik::AboutWin> w = brenvik::AboutWin();
                 exposed(*w); // the field scrolls once it is laid out
                 w->control<fw::EditField>("EditField1").setScrollPosition(16);
                 return fw::Ref<fw::Window>(w);
             }},
            {"welcomewin", [] { return fw::Ref<fw::Window>(brenvik::welcomewin()); }},
            {"welcomewin-unfolded",
             [] {
                 const fw::Ref<class brenvik::welcomewin> w = brenvik::welcomewin();
                 auto& triangle = w->control<fw::DisclosureTriangle>("DisclosureTriangle1");
                 triangle.setValue(true);
                 triangle.Action.raise();
                 return fw::Ref<fw::Window>(w);
             }},
        };
    }
};

// Every window as the user sees it, saved as tests/artifacts/windows-<name>.png under the
// build tree for a look: painted (not of one colour) and of the window's size, with every
// label clear of the other controls.
TEST_F(ScreenshotTest, EveryWindowIsPaintedWithItsLabelsClearAndSavedForALook)
{
    for (const auto& [name, open] : everyWindow()) {
        SCOPED_TRACE(name);
        const fw::Ref<fw::Window> w = open();
        ASSERT_TRUE(w);
        QTest::qWait(50); // the volume facts and the icon may arrive on the loop
        const QImage shot = saveScreenshot(*w, name);
        EXPECT_EQ(shot.width(), w->Width());
        EXPECT_EQ(shot.height(), w->Height());
        expectLabelsClear(*w);
        fw::Window::closeAll();
    }
}

} // namespace
