#include "VolumeStatistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sys/statvfs.h>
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

// Polls `condition` for up to five seconds: a worker thread may start, or finish its
// bookkeeping, well after the moment the test looks on a loaded machine.
template <class Condition> bool eventually(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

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
        EXPECT_TRUE(eventually([&] { return hanging.calls >= 1; }));
        EXPECT_EQ(hanging.calls, 1) << "a hung volume is not asked again while it hangs";

        hanging.release();
        hanging.waitUntilFinished(1);
        EXPECT_TRUE(eventually([&] { return !statistics.isHung("/mnt/dead"); }));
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

// One statfs gives everything statvfs gives: the same sizes, identifier and read-only flag.
TEST(VolumeStatistics, OneStatfsAgreesWithStatvfs)
{
    for (const char* path : {"/", "/proc", "/dev"}) {
        SCOPED_TRACE(path);
        struct statvfs vfs {
        };
        ASSERT_EQ(::statvfs(path, &vfs), 0);
        const std::optional<fw::VolumeStats> stats = fw::VolumeStatistics::statPath(path);
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(stats->blockSize, vfs.f_frsize);
        EXPECT_EQ(stats->totalBlocks, vfs.f_blocks);
        EXPECT_EQ(stats->fileSystemId, vfs.f_fsid);
        EXPECT_EQ(stats->readOnly, (vfs.f_flag & ST_RDONLY) != 0);
        EXPECT_EQ(stats->files, vfs.f_files);
    }
}

// A file system that answers from memory is asked on the caller's thread: no worker is woken
// and nothing is waited for. The others go to a worker.
TEST(VolumeStatistics, EachRoadAsksOnItsThread)
{
    std::mutex mutex;
    std::vector<std::thread::id> askedOn;
    fw::VolumeStatistics statistics(
        [&](const std::string&) -> std::optional<fw::VolumeStats> {
            std::lock_guard lock(mutex);
            askedOn.push_back(std::this_thread::get_id());
            return fw::VolumeStats{};
        },
        std::chrono::seconds(10));
    using Road = fw::VolumeStatistics::Road;
    const struct {
        Road road;
        bool onCaller;
    } cases[] = {{Road::CallingThread, true}, {Road::Worker, false}, {Road::CallingThread, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(statistics.query("/", c.road).has_value());
        std::lock_guard lock(mutex);
        EXPECT_EQ(askedOn.back() == std::this_thread::get_id(), c.onCaller);
    }
}

TEST(VolumeStatistics, ARoundAsksEachPathOnceOnItsThread)
{
    std::mutex mutex;
    std::map<std::string, int> asked;
    std::atomic<bool> failing = false;
    fw::VolumeStatistics statistics(
        [&](const std::string& path) -> std::optional<fw::VolumeStats> {
            std::lock_guard lock(mutex);
            ++asked[path];
            if (failing)
                return std::nullopt;
            fw::VolumeStats stats;
            stats.freeBytes = 1000u * asked[path];
            return stats;
        },
        std::chrono::seconds(10));
    using Road = fw::VolumeStatistics::Road;
    {
        const fw::VolumeStatistics::Round round;
        EXPECT_EQ(statistics.query("/", Road::CallingThread)->freeBytes, 1000u);
        EXPECT_EQ(statistics.query("/", Road::CallingThread)->freeBytes, 1000u);
        EXPECT_EQ(statistics.query("/media/a", Road::Worker)->freeBytes, 1000u);
        {
            const fw::VolumeStatistics::Round joined; // a tick run inside another round
            EXPECT_EQ(statistics.query("/media/a", Road::Worker)->freeBytes, 1000u);
        }
        EXPECT_EQ(statistics.query("/media/a", Road::Worker)->freeBytes, 1000u);
        // Another thread is in no round: it asks the system.
        std::thread([&] {
            EXPECT_EQ(statistics.query("/", Road::CallingThread)->freeBytes, 2000u);
        }).join();
        failing = true;
        EXPECT_FALSE(statistics.query("/media/b", Road::CallingThread).has_value());
        failing = false;
        EXPECT_FALSE(statistics.query("/media/b", Road::CallingThread).has_value())
            << "a volume without a reading is not asked again within the round";
    }
    EXPECT_EQ(asked, (std::map<std::string, int>{{"/", 2}, {"/media/a", 1}, {"/media/b", 1}}));
    EXPECT_EQ(statistics.query("/", Road::CallingThread)->freeBytes, 3000u)
        << "after the round: asked again";
}

TEST(VolumeStatistics, AReplacedStatFunctionAnswersUntilItIsGivenBack)
{
    fw::VolumeStatistics statistics;
    using Road = fw::VolumeStatistics::Road;
    statistics.setStatFunction([](const std::string&) { return std::optional<fw::VolumeStats>(); });
    EXPECT_FALSE(statistics.query("/", Road::CallingThread).has_value());
    EXPECT_FALSE(statistics.query("/", Road::Worker).has_value());
    statistics.setStatFunction({});
    EXPECT_TRUE(statistics.query("/", Road::CallingThread).has_value());
}
