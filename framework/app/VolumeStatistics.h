#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace fw
{

// What statfs tells of the file system that holds a path.
struct VolumeStats {
    uint64_t freeBytes = 0;  // f_bavail * f_frsize: what an ordinary user may still write
    uint64_t totalBytes = 0; // f_blocks * f_frsize
    uint64_t blockSize = 0;  // f_frsize
    uint64_t totalBlocks = 0;
    uint64_t freeBlocks = 0; // f_bavail
    uint64_t files = 0;
    uint64_t freeFiles = 0;
    uint64_t fileSystemId = 0;  // f_fsid, both words, as statvfs packs it
    int64_t fileSystemType = 0; // the file system's magic number
    bool readOnly = false;
};

// Statistics of volumes that never block the caller for long. A question takes one of two
// roads, chosen by the caller from what it knows of the file system:
// - CallingThread: asked at once on the caller's thread, for a file system that answers from
//   memory; no thread is woken.
// - Worker: asked on a worker thread (idle workers are reused, so a tick starts no thread) and
//   waited for at most `answerWithin`. A volume whose question has not answered by then (a
//   hung network share, a stuck FUSE server) gives no information, and every later question
//   about it gives none at once, until the hung call returns; the next question after that
//   asks the system again.
// Thread-safe; the worker of a hung call outlives this object.
class VolumeStatistics
{
public:
    using StatFunction = std::function<std::optional<VolumeStats>(const std::string& path)>;
    enum class Road { CallingThread, Worker };

    static constexpr std::chrono::milliseconds kDefaultAnswerTime{150};

    // While a round lives, questions on the thread that made it share their answers: each path
    // is asked once, and a later question about it gets that answer (or its absence) again. A
    // round made while another is open on the same thread joins it. The program opens one per
    // tick, so that each file system is asked once a tick, whatever number of names it is
    // asked by.
    class Round
    {
    public:
        Round();
        ~Round();
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;

        // The number of the round open on this thread (every round has one of its own in the
        // process), or 0 when none is.
        static uint64_t current();

    private:
        friend class VolumeStatistics;
        using Key = std::pair<const void*, std::string>;
        std::map<Key, std::optional<VolumeStats>> m_answers;
        bool m_joined = false;
        uint64_t m_number = 0;
    };

    explicit VolumeStatistics(StatFunction stat = &statPath,
                              std::chrono::milliseconds answerWithin = kDefaultAnswerTime);
    ~VolumeStatistics();
    VolumeStatistics(const VolumeStatistics&) = delete;
    VolumeStatistics& operator=(const VolumeStatistics&) = delete;

    static VolumeStatistics& shared();

    std::optional<VolumeStats> query(const std::string& path, Road road = Road::Worker);
    // True while a call about this path has outlived its answer time and not yet returned.
    bool isHung(const std::string& path) const;

    // What later questions call instead of the system (tests: a volume that fails or hangs);
    // an empty function gives back statPath. A call already running keeps its function.
    void setStatFunction(StatFunction stat);

    // One statfs of the path, on the calling thread. Sizes saturate instead of overflowing.
    static std::optional<VolumeStats> statPath(const std::string& path);

private:
    struct State; // shared with the workers, which outlive the object
    static bool submit(const std::shared_ptr<State>& state, std::function<void()> job);
    static void workerLoop(const std::shared_ptr<State>& state);
    std::optional<VolumeStats> askHere(const std::string& path);
    std::optional<VolumeStats> askWorker(const std::string& path);

    std::shared_ptr<State> m_state;
    std::chrono::milliseconds m_answerWithin;
};

} // namespace fw
