#include "VolumeStatistics.h"

#include <condition_variable>
#include <deque>
#include <functional>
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

// A worker without a question ends after this long; the tick asks every 2 seconds, so the
// same few workers answer every question of a running program.
constexpr std::chrono::seconds kIdleWorkerLifetime{30};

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
    // Questions wait here for a worker; every question has a worker of its own, idle or new,
    // so a question never waits behind one that hangs.
    std::condition_variable work;
    std::deque<std::function<void()>> jobs;
    int idleWorkers = 0; // workers waiting for a question
    // Workers that have answered and are on their way back to the queue: counted from the
    // answer on, so that the caller's next question finds them and starts no thread.
    int returningWorkers = 0;
};

void VolumeStatistics::workerLoop(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        while (state->jobs.empty()) {
            ++state->idleWorkers;
            const bool woken =
                state->work.wait_for(lock, kIdleWorkerLifetime) == std::cv_status::no_timeout;
            --state->idleWorkers;
            if (!woken && state->jobs.empty())
                return;
        }
        std::function<void()> job = std::move(state->jobs.front());
        state->jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what the question holds goes before the worker waits again
        lock.lock();
        --state->returningWorkers;
    }
}

// Queues a question and makes sure a worker comes for it: a waiting one, or a new one when
// every waiting or returning worker is already due for an earlier question. False when no
// thread can be had. The state's mutex is held. The job takes it to answer, and counts its
// worker as returning then.
bool VolumeStatistics::submit(const std::shared_ptr<State>& state, std::function<void()> job)
{
    state->jobs.push_back(std::move(job));
    if (state->jobs.size() > std::size_t(state->idleWorkers + state->returningWorkers)) {
        try {
            std::thread([state] { workerLoop(state); }).detach();
        } catch (const std::system_error&) {
            state->jobs.pop_back();
            return false;
        }
    }
    state->work.notify_one();
    return true;
}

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
        const bool asked = submit(m_state, [state = m_state, stat = m_stat, path, request] {
            std::optional<VolumeStats> answer;
            try {
                answer = stat(path);
            } catch (...) {
                // no exception leaves a worker: the volume simply gives no information
            }
            std::lock_guard workerLock(state->mutex);
            request->answer = answer;
            request->done = true;
            ++state->returningWorkers;
            if (auto it = state->running.find(path);
                it != state->running.end() && it->second == request)
                state->running.erase(it);
            state->answered.notify_all();
        });
        if (!asked)
            return std::nullopt; // no thread to ask on: no information this time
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
