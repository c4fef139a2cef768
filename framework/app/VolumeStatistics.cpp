#include "VolumeStatistics.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>

namespace fw
{

namespace
{

struct Request {
    bool done = false;
    bool hung = false;
    std::optional<VolumeStats> answer;
};

uint64_t saturatingProduct(uint64_t a, uint64_t b)
{
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

} // namespace

struct VolumeStatistics::State {
    mutable std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, std::shared_ptr<Request>> running;
};

VolumeStatistics::VolumeStatistics(StatFunction stat, std::chrono::milliseconds answerWithin)
    : m_state(std::make_shared<State>()), m_stat(std::move(stat)), m_answerWithin(answerWithin)
{
}

VolumeStatistics::~VolumeStatistics() = default;

VolumeStatistics& VolumeStatistics::shared()
{
    static VolumeStatistics statistics;
    return statistics;
}

std::optional<VolumeStats> VolumeStatistics::statPath(const std::string& path)
{
    struct statvfs vfs {
    };
    struct statfs fs {
    };
    if (::statvfs(path.c_str(), &vfs) != 0)
        return std::nullopt;
    VolumeStats stats;
    stats.blockSize = vfs.f_frsize;
    stats.totalBlocks = vfs.f_blocks;
    stats.freeBlocks = vfs.f_bavail;
    stats.freeBytes = saturatingProduct(vfs.f_bavail, vfs.f_frsize);
    stats.totalBytes = saturatingProduct(vfs.f_blocks, vfs.f_frsize);
    stats.files = vfs.f_files;
    stats.freeFiles = vfs.f_ffree;
    stats.fileSystemId = vfs.f_fsid;
    stats.readOnly = (vfs.f_flag & ST_RDONLY) != 0;
    if (::statfs(path.c_str(), &fs) == 0)
        stats.fileSystemType = static_cast<int64_t>(fs.f_type);
    return stats;
}

std::optional<VolumeStats> VolumeStatistics::query(const std::string& path)
{
    std::unique_lock lock(m_state->mutex);
    std::shared_ptr<Request> request;
    if (auto it = m_state->running.find(path); it != m_state->running.end()) {
        if (it->second->hung)
            return std::nullopt;
        request = it->second; // another caller's question, still within its time
    } else {
        request = std::make_shared<Request>();
        try {
            std::thread([state = m_state, stat = m_stat, path, request] {
                std::optional<VolumeStats> answer;
                try {
                    answer = stat(path);
                } catch (...) {
                    // no exception leaves a worker: the volume simply gives no information
                }
                std::lock_guard workerLock(state->mutex);
                request->answer = answer;
                request->done = true;
                if (auto it = state->running.find(path);
                    it != state->running.end() && it->second == request)
                    state->running.erase(it);
                state->answered.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            return std::nullopt; // no thread to ask on: no information this time
        }
        m_state->running.emplace(path, request);
    }
    if (m_state->answered.wait_for(lock, m_answerWithin, [&] { return request->done; }))
        return request->answer;
    request->hung = true;
    return std::nullopt;
}

bool VolumeStatistics::isHung(const std::string& path) const
{
    std::lock_guard lock(m_state->mutex);
    auto it = m_state->running.find(path);
    return it != m_state->running.end() && it->second->hung;
}

} // namespace fw
