/*
 * Checks the warning bookkeeping on the application object: the startup warning that fires once
 * per arming, the per-name warnings for other volumes, the clock tick, and the uptime item's
 * setting. Each test gets a fresh App, which the brenvik::App() accessor then returns, and a
 * WindowRecorder whose opened list names each window shown, with the volume name after a colon for
 * the other-volume warning.
 */
#include "App.h"
#include "Clock.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Opened = std::vector<std::string>;

class AppWarnings : public testing::Test {
protected:
    static void SetUpTestSuite() { declareCoreClassesForTests(); }

    fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
    WindowRecorder windows;
};

TEST_F(AppWarnings, ANewAppStartsWithOneEmptyItemAndOneEmptyWarnedName)
{
    ASSERT_EQ(app->items.size(), 1u);
    EXPECT_EQ(app->items[0], nullptr);
    ASSERT_EQ(app->varnadevolumes.size(), 1u);
    EXPECT_TRUE(app->varnadevolumes[0].isEmpty());
    // brenvik::App() returns the object just made, so code under test that reaches the application
    // through it works on this instance.
    EXPECT_EQ(&brenvik::App(), app.get());
}

TEST_F(AppWarnings, TheStartupWarningIsGivenOnceUntilItIsRearmed)
{
    app->WarnWin();
    app->WarnWin();
    EXPECT_EQ(windows.opened, Opened{"Varning"});
    EXPECT_TRUE(app->VarningUtford);
    app->VarningUtford = false; // "Done" with a changed limit
    app->WarnWin();
    EXPECT_EQ(windows.opened, (Opened{"Varning", "Varning"}));
}

TEST_F(AppWarnings, EachOtherVolumeNameIsWarnedAboutOnce)
{
    app->WarnWinOtherDrives("Backup");
    EXPECT_EQ(app->volnameforotherdrive.toUtf8(), "Backup");
    // Names compare without regard to case, so BACKUP counts as already warned, opens no window
    // and leaves the volume name empty.
    app->WarnWinOtherDrives("BACKUP");
    EXPECT_EQ(app->volnameforotherdrive.toUtf8(), "");
    app->WarnWinOtherDrives("Photos");
    EXPECT_EQ(windows.opened, (Opened{"Varning2:Backup", "Varning2:Photos"}));
    // The empty name present from the start, plus Backup and Photos.
    EXPECT_EQ(app->varnadevolumes.size(), 3u);
}

TEST_F(AppWarnings, AnEmptyNameCountsAsWarnedUntilTheListIsEmptied)
{
    // The list starts with one empty name, so an empty volume name already counts as warned and
    // opens nothing.
    app->WarnWinOtherDrives("");
    EXPECT_TRUE(windows.opened.empty());
    app->varnadevolumes.clear(); // "Done" with a changed other-volume limit
    app->WarnWinOtherDrives("");
    EXPECT_EQ(windows.opened, Opened{"Varning2:"});
}

TEST_F(AppWarnings, TheClockRunsATickOnTheApplicationObject)
{
    auto source = std::make_unique<FakeVolumeSource>();
    FakeVolumeSource* volumes = source.get();
    app->setVolumeSource(std::move(source));
    app->bytesvalue = 1000;
    fw::Ref<brenvik::Clock> clock = fw::makeRef<brenvik::Clock>();
    clock->Action.raise();
    // Without a status item the tick reads the free space and goes no further.
    EXPECT_EQ(volumes->startupReads, 1);
    EXPECT_TRUE(windows.opened.empty());
}

TEST_F(AppWarnings, TheUptimeItemIsMadeOnlyWhenTheSettingAsksForIt)
{
    app->uptimeItemSet = "No";
    app->CheckStartUptime();
    app->UptimeCheck();
    app->CloseSysUptime();
    // With the setting No, neither the check nor the close creates anything, so both pointers stay
    // null throughout.
    EXPECT_EQ(app->SysUptime, nullptr);
    EXPECT_EQ(app->UptimeCount, nullptr);
}

} // namespace
