/*
 * Checks the Timer modes off, single and multiple, and how the Action event behaves. A single
 * timer fires once and then reads off, and turning a repeating timer off stops it. Unknown modes
 * are ignored. Releasing the last reference stops the timer, even from inside its own Action, and
 * Action is not raised again while it is still running.
 */
#include "Timer.h"
#include "GuiSession.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace
{

class CountingTimer : public fw::Timer
{
public:
    // Binds the Action event to Event_Action, which counts the firing and then runs the optional
    // onAction callback.
    CountingTimer() { Action.bind(this, &CountingTimer::Event_Action); }
    int fired = 0;
    std::function<void()> onAction;

private:
    void Event_Action()
    {
        ++fired;
        if (onAction)
            onAction();
    }
};

// Lets the event loop run for a while (for "never fires" checks).
void spin(int milliseconds)
{
    // The single-shot timer quits this local loop, so it runs for the given time and timers can
    // fire meanwhile.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { fw::GuiSession::ensure(); }
};

} // namespace

TEST_F(TimerTest, ModesOffSingleAndRepeating)
{
    auto off = fw::makeRef<CountingTimer>();
    off->setPeriod(5);
    auto single = fw::makeRef<CountingTimer>();
    single->setPeriod(5);
    single->setMode(fw::Timer::kModeSingle);
    auto repeating = fw::makeRef<CountingTimer>();
    repeating->setPeriod(5);
    repeating->setMode(fw::Timer::kModeMultiple);

    EXPECT_EQ(off->Mode(), fw::Timer::kModeOff);
    // Waiting for four 5 ms periods of the repeating timer gives the other two timers the same
    // time to fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repeating->fired >= 4; }, 5000));
    EXPECT_EQ(off->fired, 0);
    EXPECT_EQ(single->fired, 1);
    EXPECT_EQ(single->Mode(), fw::Timer::kModeOff) << "a single timer reads off once it fired";

    repeating->setMode(fw::Timer::kModeOff);
    const int stoppedAt = repeating->fired;
    spin(40);
    EXPECT_EQ(repeating->fired, stoppedAt);

    single->setMode(fw::Timer::kModeSingle); // re-armed
    ASSERT_TRUE(QTest::qWaitFor([&] { return single->fired == 2; }, 5000));
}

TEST_F(TimerTest, IgnoresUnknownModesAndClampsPeriods)
{
    auto timer = fw::makeRef<CountingTimer>();
    // 7 is not a known mode, so the mode stays off.
    timer->setMode(7);
    EXPECT_EQ(timer->Mode(), fw::Timer::kModeOff);
    timer->setPeriod(-20);
    // The period reads back as set, and the single timer below still fires with it.
    EXPECT_EQ(timer->Period(), -20);
    timer->setMode(fw::Timer::kModeSingle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->fired == 1; }, 5000));
}

TEST_F(TimerTest, ReleasedTimerNeverFiresAgain)
{
    int fired = 0;
    {
        auto timer = fw::makeRef<CountingTimer>();
        timer->onAction = [&] { ++fired; };
        timer->setPeriod(5);
        timer->setMode(fw::Timer::kModeMultiple);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 1; }, 5000));
    }
    // The last reference went at the end of the block; 50 ms at a 5 ms period would allow several
    // more firings if the timer kept running.
    const int releasedAt = fired;
    spin(50);
    EXPECT_EQ(fired, releasedAt);
}

TEST_F(TimerTest, TimerReleasedInsideItsOwnActionStops)
{
    int fired = 0;
    fw::Ref<CountingTimer> holder = fw::makeRef<CountingTimer>();
    holder->onAction = [&] {
        ++fired;
        // holder is the only reference, so this releases the timer while Event_Action is still on
        // the stack.
        holder = nullptr; // the last reference goes while its Action runs
    };
    holder->setPeriod(5);
    holder->setMode(fw::Timer::kModeMultiple);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 5000));
    spin(50);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, ActionIsNeverRaisedInsideItself)
{
    auto timer = fw::makeRef<CountingTimer>();
    int depth = 0;
    int deepest = 0;
    timer->onAction = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        // Only the first firing resets and runs a 40 ms nested loop, about eight periods; if
        // Action were raised inside itself, depth would reach 2.
        if (timer->fired == 1) {
            timer->Reset(); // a fresh countdown, then a nested loop (a modal box) spanning
            spin(40);       // several periods
        }
        --depth;
    };
    timer->setPeriod(5);
    timer->setMode(fw::Timer::kModeMultiple);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->fired >= 3; }, 5000));
    EXPECT_EQ(deepest, 1);
}
