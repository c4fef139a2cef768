/*
 * Checks Gestalt, which answers "sys2" with a value above five and fails on other selectors, and
 * its per-test overrides. It also checks the conversion of a boot-clock time to a 32-bit count of
 * sixtieths of a second.
 */
#include "Gestalt.h"
#include "Ticks.h"

#include <gtest/gtest.h>

#include <fstream>

class GestaltTest : public ::testing::Test
{
protected:
    // Overrides stay until cleared, so each test clears them and later tests see the default
    // answers.
    void TearDown() override { fw::clearGestaltAnswers(); }
};

TEST_F(GestaltTest, AnswersSys2AboveFiveAndNothingElse)
{
    int32_t result = -1;
    ASSERT_TRUE(fw::Gestalt("sys2", result));
    EXPECT_GT(result, 5);
    result = -1;
    EXPECT_FALSE(fw::Gestalt("sysv", result));
    EXPECT_FALSE(fw::Gestalt("", result));
    EXPECT_EQ(result, -1) << "a failing call leaves the result alone";
}

TEST_F(GestaltTest, TestsCanOverrideAndClearAnswers)
{
    int32_t result = 0;
    fw::setGestaltAnswer("sys2", 5);
    ASSERT_TRUE(fw::Gestalt("sys2", result));
    EXPECT_EQ(result, 5);
    // Setting nullopt makes the selector fail; only clearing brings back the default
    // kGestaltSystemMinor.
    fw::setGestaltAnswer("sys2", std::nullopt);
    EXPECT_FALSE(fw::Gestalt("sys2", result));
    fw::clearGestaltAnswers();
    ASSERT_TRUE(fw::Gestalt("sys2", result));
    EXPECT_EQ(result, fw::kGestaltSystemMinor);
}

TEST(Ticks, CountsSixtiethsAndWrapsAsA32BitCounter)
{
    const struct {
        time_t seconds;
        long nanoseconds;
        int32_t ticks;
    } cases[] = {
        {0, 0, 0},
        {0, 16666666, 0}, // just short of one tick
        {0, 16666667, 1},
        {1, 0, 60},
        {3599, 999999999, 215999}, // one tick short of an hour is still hour 0
        {3600, 0, 216000},
        {35791394, 116666667, INT32_MAX}, // 2^31 - 1 ticks
        {35791394, 133333334, INT32_MIN}, // the next tick wraps
        {-5, -1, 0},
    };
    // Ticks are whole sixtieths rounded down: 35791394 s gives 2147483640 ticks, and 116666667 ns
    // adds 7 more to reach INT32_MAX, so one more tick wraps to INT32_MIN; a time before zero
    // gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(fw::ticksFromBootClock(timespec{c.seconds, c.nanoseconds}), c.ticks)
            << c.seconds << " s " << c.nanoseconds << " ns";
}

TEST(Ticks, FollowsTheSystemsUptime)
{
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    const double ticks = fw::Ticks();
    // Divided by 60 the count should fall within five seconds of the uptime the kernel reports.
    EXPECT_NEAR(ticks / 60.0, uptime, 5.0);
}
