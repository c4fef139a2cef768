// What the benchmark counts of a process: wake-ups and CPU of every thread, those that start or
// end in the window included, and nothing from before the window.
#include "ProcessUsage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <unistd.h>

namespace
{

// A thread that sleeps `before` times, waits (spinning, so without sleeping) for the window to
// begin, sleeps `during` times, and ends once the window has sampled it. Each sleep is one
// voluntary context switch.
class SleepyThread
{
public:
    SleepyThread(int before, int during)
        : m_thread([this, before, during] {
              sleepTimes(before);
              m_warm = true;
              while (!m_windowOpen) {
              }
              sleepTimes(during);
              m_done = true;
              while (!m_sampledDone) {
              }
          })
    {
        while (!m_warm) {
        }
    }

    // The window, once the thread runs: sampling without sleeping until the thread has done
    // its sleeps, one more sample, then the thread ends and is sampled as gone.
    void runWindow(ProcessUsage& usage)
    {
        m_windowOpen = true;
        while (!m_done)
            usage.sample();
        usage.sample();
        m_sampledDone = true;
        m_thread.join();
        usage.sample();
    }

private:
    static void sleepTimes(int count)
    {
        for (int i = 0; i < count; ++i)
            usleep(2000);
    }

    std::atomic<bool> m_warm{false};
    std::atomic<bool> m_windowOpen{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_sampledDone{false};
    std::thread m_thread;
};

TEST(ProcessUsageTest, ThreadsThatStartOrEndInTheWindowCountAndEarlierSwitchesDoNot)
{
    struct Case {
        bool bornInWindow;
        int before;
        int during;
    };
    for (const Case c : {Case{true, 0, 40}, Case{false, 0, 40}, Case{false, 40, 10}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.bornInWindow ? "born in the window, " : "born before it, ") << c.before
                     << " sleeps before the window, " << c.during << " in it");
        ProcessUsage usage(getpid());
        std::unique_ptr<SleepyThread> thread;
        if (!c.bornInWindow)
            thread = std::make_unique<SleepyThread>(c.before, c.during);
        usage.start();
        if (c.bornInWindow)
            thread = std::make_unique<SleepyThread>(c.before, c.during);
        thread->runWindow(usage);
        // The sampling thread never sleeps; a stray wake-up or two of the process is allowed.
        EXPECT_GE(usage.voluntarySwitches(), c.during);
        EXPECT_LE(usage.voluntarySwitches(), c.during + 5);
        EXPECT_GT(usage.cpuNanoseconds(), 0);
    }
}

TEST(ProcessUsageTest, MemoryOfAProcess)
{
    const ProcessUsage::Memory memory = ProcessUsage::memoryOf(getpid());
    EXPECT_GT(memory.proportionalKb, 0);
    EXPECT_GE(memory.residentKb, memory.proportionalKb);
    EXPECT_EQ(ProcessUsage::memoryOf(0).residentKb, 0); // no such process: nothing
}

} // namespace
