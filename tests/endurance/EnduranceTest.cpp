// Ten thousand ticks of the program on the real plug-ins, with volumes mounted and unmounted
// between ticks and menu choices in between: nothing may pile up. The sanitizer build runs it
// under AddressSanitizer and LeakSanitizer (a use after free ends the run; leaks are checked at
// the end of the test and at exit).
#include "InProcessTest.h"
#include "ProcessFigures.h"
#include "StatusPanel.h"
#include "TestApplication.h"
#include "Window.h"

#include "FolderItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmapCache>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kTicks = 10000;
constexpr int kVolumeStep = 25;     // a volume comes or goes every 25 ticks
constexpr int kChoiceStep = 100;    // a menu choice every 100 ticks
constexpr int kCloseStep = 500;     // the windows opened meanwhile are closed
constexpr int kBaselineTick = 2000; // a multiple of the volume cycle (4 volumes x 2 x 25)
constexpr std::size_t kHeapSlack = 256 * 1024;
constexpr int kSettleSeconds = 45; // longer than an idle statvfs worker lives (30 s)

const std::array<std::string, 4> kVolumes = {"endurance-a", "endurance-b", "endurance-c", "endurance-d"};
const char* const kChoices[] = {"endurance-a", "About Brenvik", "Preferences", "endurance-c",
                                "Donate",      "Total Free Space", "endurance-b", "File System"};

void closeWindows()
{
    fw::Window::closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InProcessProgram::settle();
}

// The figures with the windows closed, without the pixmaps that Qt's style keeps for drawing
// them (a cache bounded by its cost), and once the last tick's questions about the volumes
// have been answered.
ProcessFigures figuresWithoutWindows()
{
    closeWindows();
    QPixmapCache::clear();
    TestApplication::settle(100);
    return ProcessFigures::now();
}

// The figures once what is in flight has ended: a worker thread that answered late on a loaded
// machine stays idle for half a minute before it ends, and an alarm may still be playing. Waits
// until files and threads are back within one of the baseline, at most kSettleSeconds; what a
// tick, a volume or a choice leaks never comes back, so the checks below still see it.
ProcessFigures settledFigures(const ProcessFigures& baseline)
{
    ProcessFigures figures = figuresWithoutWindows();
    for (int waited = 0; waited < kSettleSeconds * 10; ++waited) {
        if (figures.openFiles <= baseline.openFiles + 1 && figures.threads <= baseline.threads + 1)
            break;
        figures = figuresWithoutWindows();
    }
    return figures;
}

class Endurance : public InProcessTest {
protected:
    // Every kVolumeStep ticks the next volume of the cycle comes or goes; "endurance-c" comes
    // almost full, so that the other-volume warning opens for it once.
    static void changeVolumes(int tick)
    {
        if (!s_volumes || tick % kVolumeStep != 0)
            return;
        const std::string& name = kVolumes[(tick / kVolumeStep) % kVolumes.size()];
        if (TmpfsVolumes::unmount(name))
            return;
        ASSERT_TRUE(TmpfsVolumes::mount(name, 1024)) << name;
        if (name == "endurance-c") {
            ASSERT_TRUE(TmpfsVolumes::fill(name, 960));
        }
    }

    void chooseFromMenu(int tick)
    {
        if (tick % kChoiceStep != kChoiceStep / 2)
            return;
        const char* choice = kChoices[(tick / kChoiceStep) % std::size(kChoices)];
        m_choicesMade += m_panel.choose(QString::fromUtf8(choice)) ? 1 : 0;
    }

    StatusPanel m_panel;
    int m_choicesMade = 0;
};

TEST_F(Endurance, TenThousandTicksWithVolumesComingAndGoingAndMenuChoicesLeaveNothingBehind)
{
    if (!s_volumes)
        std::fprintf(stderr, "endurance: the volumes stay as they are (%s)\n", s_why.c_str());
    ASSERT_TRUE(m_panel.start());
    InProcessProgram& program = InProcessProgram::instance();
    program.writeQuietPreferences({{"OthersChecked", "<true/>"},
                                   {"SuperAllDisks", "<true/>"},
                                   {"UGA", "<string>0.0005</string>"}});
    program.open();
    ASSERT_FALSE(m_panel.mainItem().isEmpty());

    ProcessFigures baseline;
    for (int tick = 1; tick <= kTicks; ++tick) {
        changeVolumes(tick);
        chooseFromMenu(tick);
        InProcessProgram::tick();
        if (tick % kCloseStep == 0)
            closeWindows();
        if (tick == kBaselineTick)
            baseline = figuresWithoutWindows();
        ASSERT_TRUE(m_unhandled.empty()) << "tick " << tick << ": " << m_unhandled.front();
    }
    const ProcessFigures end = settledFigures(baseline);
    std::printf("endurance: %d choices; at tick %d and %d: %zu and %zu objects, %zu and %zu heap bytes, "
                "%d and %d files, %d and %d threads, %ld and %ld kB resident; %zu volumes warned\n",
                m_choicesMade, kBaselineTick, kTicks, baseline.frameworkObjects, end.frameworkObjects,
                baseline.heapBytes, end.heapBytes, baseline.openFiles, end.openFiles, baseline.threads,
                end.threads, baseline.residentKilobytes, end.residentKilobytes,
                brenvik::App().varnadevolumes.size() - 1);

    EXPECT_GE(m_choicesMade, kTicks / kChoiceStep / 2);
    EXPECT_EQ(end.frameworkObjects, baseline.frameworkObjects);
    // One more may be in flight at either moment; a leak per tick, volume or choice is far more.
    EXPECT_LE(end.openFiles, baseline.openFiles + 1);
    EXPECT_LE(end.threads, baseline.threads + 1);
    EXPECT_LE(end.heapBytes, baseline.heapBytes + kHeapSlack)
        << "the heap grew from " << baseline.heapBytes << " to " << end.heapBytes << " bytes";
    EXPECT_EQ(brenvik::App().VolCounter, fw::VolumeCount());
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (see above)";
#endif
    program.finish();
}

} // namespace
