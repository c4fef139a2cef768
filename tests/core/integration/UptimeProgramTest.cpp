/*
 * Turns App's uptime item on and off and checks its UptimeClock timer and how many items the
 * TestWatcher sees registered, as a panel would. CheckStartUptime makes the item and timer,
 * UptimeCheck sets the title, CloseSysUptime takes the item out of the bar. itemsInTheBar polls
 * until the count is exactly n.
 */
#include "App.h"
#include "ProgramHost.h"
#include "TestApplication.h"
#include "TestWatcher.h"
#include "Ticks.h"
#include "UptimeClock.h"
#include "UptimeTitle.h"

#include <gtest/gtest.h>

namespace {

// The uptime item through the real Traywick, counted as a panel's watcher sees it.
class UptimeProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { ProgramHost::instance(); }
    void SetUp() override
    {
        ProgramHost::instance();
        ASSERT_TRUE(m_watcher.start());
    }

    bool itemsInTheBar(int n)
    {
        // False when the count never reaches n before waitUntil gives up; a count passing through
        // n and moving on can still succeed.
        return TestApplication::waitUntil([&] { return m_watcher.registeredItems().size() == n; });
    }

    TestWatcher m_watcher;
    fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
};

TEST_F(UptimeProgram, ShownWithATitleAndARunningTimer)
{
    // Lower case here, "Yes" in the other tests; both are expected to switch the item on.
    app->uptimeItemSet = "yes";
    app->CheckStartUptime();
    ASSERT_NE(app->SysUptime, nullptr);
    ASSERT_NE(app->UptimeCount, nullptr);
    // 1800000 ms is 30 minutes.
    EXPECT_EQ(app->UptimeCount->Period(), 1800000);
    EXPECT_EQ(app->UptimeCount->Mode(), 2);
    app->UptimeCheck();
    // The title must equal uptimeTitle computed from the current Ticks.
    EXPECT_EQ(app->SysUptime->Title().toUtf8(), brenvik::uptimeTitle(fw::Ticks()).toUtf8());
    EXPECT_FALSE(app->SysUptime->HighlightMode());
    EXPECT_TRUE(itemsInTheBar(1));
}

TEST_F(UptimeProgram, SwitchingOnAgainLeavesExactlyOneItemAndANewTimer)
{
    app->uptimeItemSet = "Yes";
    app->CheckStartUptime();
    app->UptimeCheck();
    const fw::Ref<brenvik::UptimeClock> firstTimer = app->UptimeCount;
    app->CheckStartUptime();
    app->UptimeCheck();
    // Switching on again replaces the timer object rather than reusing it.
    EXPECT_NE(app->UptimeCount, firstTimer);
    EXPECT_TRUE(itemsInTheBar(1));
    // Raising Action runs the timer's handler at once; the bar must still hold a single item
    // afterwards.
    app->UptimeCount->Action.raise(); // the timer puts the item into the bar anew
    EXPECT_TRUE(itemsInTheBar(1));
}

TEST_F(UptimeProgram, SwitchingOffTwiceLeavesNothingInTheBarAndStopsTheTimer)
{
    app->uptimeItemSet = "Yes";
    app->CheckStartUptime();
    app->UptimeCheck();
    ASSERT_TRUE(itemsInTheBar(1));
    app->CloseSysUptime();
    app->CloseSysUptime();
    EXPECT_TRUE(itemsInTheBar(0));
    // The timer's mode reads 0 after closing, while the item object itself is kept.
    EXPECT_EQ(app->UptimeCount->Mode(), 0);
    EXPECT_NE(app->SysUptime, nullptr);
}

} // namespace
