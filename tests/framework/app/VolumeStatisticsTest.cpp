#include "VolumeStatistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{

// A stat function that hangs until the test lets it go, like a dead network share.
struct HangingStat {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::atomic<int> calls{0};
    std::atomic<int> finished{0};

    fw::VolumeStatistics::StatFunction function()
    {
        return [this](const std::string&) -> std::optional<fw::VolumeStats> {
            ++calls;
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return open; });
            ++finished;
            fw::VolumeStats stats;
            stats.freeBytes = 42;
            return stats;
        };
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        released.notify_all();
    }
    void waitUntilFinished(int n)
    {
        while (finished < n)
            std::this_thread::sleep_for(1ms);
    }
};

} // namespace

TEST(VolumeStatistics, HungQueryNeverBlocksTheCaller)
{
    HangingStat hanging;
    {
        fw::VolumeStatistics statistics(hanging.function(), 20ms);
        // Each question returns although the system call is still stuck.
        EXPECT_FALSE(statistics.query("/mnt/dead").has_value());
        EXPECT_TRUE(statistics.isHung("/mnt/dead"));
        EXPECT_FALSE(statistics.query("/mnt/dead").has_value());
        EXPECT_EQ(hanging.calls, 1) << "a hung volume is not asked again while it hangs";

        hanging.release();
        hanging.waitUntilFinished(1);
        EXPECT_FALSE(statistics.isHung("/mnt/dead"));
        std::optional<fw::VolumeStats> answer = statistics.query("/mnt/dead");
        ASSERT_TRUE(answer.has_value()) << "once it answered, the volume is asked again";
        EXPECT_EQ(answer->freeBytes, 42u);
        EXPECT_EQ(hanging.calls, 2);
    }
}

TEST(VolumeStatistics, WorkerOfAHungCallOutlivesItsOwner)
{
    HangingStat hanging;
    {
        fw::VolumeStatistics statistics(hanging.function(), 5ms);
        EXPECT_FALSE(statistics.query("/mnt/dead").has_value());
    }
    hanging.release();
    hanging.waitUntilFinished(1); // the worker finishes without touching the destroyed object
}

TEST(VolumeStatistics, OneHungVolumeDoesNotHideTheOthers)
{
    HangingStat hanging;
    fw::VolumeStatistics statistics(
        [&](const std::string& path) -> std::optional<fw::VolumeStats> {
            if (path == "/mnt/dead")
                return hanging.function()(path);
            fw::VolumeStats stats;
            stats.freeBytes = 7;
            return stats;
        },
        20ms);
    EXPECT_FALSE(statistics.query("/mnt/dead").has_value());
    std::optional<fw::VolumeStats> other = statistics.query("/media/ok");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->freeBytes, 7u);
    hanging.release();
    hanging.waitUntilFinished(1);
}

// A running program asks about every volume every 2 seconds: the questions go to a worker
// that waits for the next one, not to a new thread each.
TEST(VolumeStatistics, OneWorkerAnswersQuestionAfterQuestion)
{
    std::mutex mutex;
    std::set<pid_t>
        workers; // kernel thread ids: a new thread may reuse an old one's std::thread::id
    fw::VolumeStatistics statistics(
        [&](const std::string&) -> std::optional<fw::VolumeStats> {
            std::lock_guard lock(mutex);
            workers.insert(gettid());
            return fw::VolumeStats{};
        },
        std::chrono::seconds(10)); // a loaded machine must not turn this into a time-out test
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(statistics.query(i % 2 ? "/" : "/media/other").has_value());
    std::lock_guard lock(mutex);
    EXPECT_EQ(workers.size(), 1u); // the worker counts as free from its answer on
}

TEST(VolumeStatistics, FailingOrThrowingStatGivesNoInformation)
{
    fw::VolumeStatistics failing(
        [](const std::string&) { return std::optional<fw::VolumeStats>(); });
    EXPECT_FALSE(failing.query("/").has_value());
    fw::VolumeStatistics throwing([](const std::string&) -> std::optional<fw::VolumeStats> {
        throw std::runtime_error("x");
    });
    EXPECT_FALSE(throwing.query("/").has_value());
    EXPECT_FALSE(fw::VolumeStatistics::statPath("/nonexistent/path/for/sure").has_value());
}

TEST(VolumeStatistics, RealVolumeFreeSpaceIsAvailableBlocksTimesFragmentSize)
{
    std::optional<fw::VolumeStats> stats = fw::VolumeStatistics::shared().query("/");
    ASSERT_TRUE(stats.has_value());
    EXPECT_GT(stats->blockSize, 0u);
    EXPECT_EQ(stats->freeBytes, stats->freeBlocks * stats->blockSize);
    EXPECT_EQ(stats->totalBytes, stats->totalBlocks * stats->blockSize);
    EXPECT_LE(stats->freeBytes, stats->totalBytes);
    EXPECT_NE(stats->fileSystemType, 0);
}
