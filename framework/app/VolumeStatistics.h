#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fw
{

// What statvfs and statfs tell of the file system that holds a path.
struct VolumeStats {
    uint64_t freeBytes = 0;  // f_bavail * f_frsize: what an ordinary user may still write
    uint64_t totalBytes = 0; // f_blocks * f_frsize
    uint64_t blockSize = 0;  // f_frsize
    uint64_t totalBlocks = 0;
    uint64_t freeBlocks = 0; // f_bavail
    uint64_t files = 0;
    uint64_t freeFiles = 0;
    uint64_t fileSystemId = 0;
    int64_t fileSystemType = 0; // statfs's magic number
    bool readOnly = false;
};

// Statistics of volumes that never block the caller for long: each question runs on a worker
// thread (idle workers are reused, so a tick starts no thread) and is waited for at most
// `answerWithin`. A volume whose question has not answered by
// then (a hung network share, a stuck FUSE server) gives no information, and every later
// question about it gives none at once, until the hung call returns; the next question after
// that asks the system again. Thread-safe; the worker of a hung call outlives this object.
class VolumeStatistics
{
public:
    using StatFunction = std::function<std::optional<VolumeStats>(const std::string& path)>;

    static constexpr std::chrono::milliseconds kDefaultAnswerTime{150};

    explicit VolumeStatistics(StatFunction stat = &statPath,
                              std::chrono::milliseconds answerWithin = kDefaultAnswerTime);
    ~VolumeStatistics();
    VolumeStatistics(const VolumeStatistics&) = delete;
    VolumeStatistics& operator=(const VolumeStatistics&) = delete;

    static VolumeStatistics& shared();

    std::optional<VolumeStats> query(const std::string& path);
    // True while a call about this path has outlived its answer time and not yet returned.
    bool isHung(const std::string& path) const;

    // statvfs and statfs of the path, on the calling thread. Sizes saturate instead of
    // overflowing.
    static std::optional<VolumeStats> statPath(const std::string& path);

private:
    struct State; // shared with the workers, which outlive the object
    static bool submit(const std::shared_ptr<State>& state, std::function<void()> job);
    static void workerLoop(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    StatFunction m_stat;
    std::chrono::milliseconds m_answerWithin;
};

} // namespace fw
