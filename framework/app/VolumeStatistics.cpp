#include "VolumeStatistics.h"

#include <atomic>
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

thread_local VolumeStatistics::Round* t_round = nullptr;

} // namespace

struct VolumeStatistics::State {
    mutable std::mutex mutex;
    StatFunction stat;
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

VolumeStatistics::Round::Round()
{
    static std::atomic<uint64_t> s_lastNumber{0};
    if (t_round) {
        m_joined = true;
    } else {
        m_number = s_lastNumber.fetch_add(1, std::memory_order_relaxed) + 1;
        t_round = this;
    }
}

uint64_t VolumeStatistics::Round::current()
{
    return t_round ? t_round->m_number : 0;
}

VolumeStatistics::Round::~Round()
{
    if (!m_joined)
        t_round = nullptr;
}

VolumeStatistics::VolumeStatistics(StatFunction stat, std::chrono::milliseconds answerWithin)
    : m_state(std::make_shared<State>()), m_answerWithin(answerWithin)
{
    setStatFunction(std::move(stat));
}

VolumeStatistics::~VolumeStatistics() = default;

VolumeStatistics& VolumeStatistics::shared()
{
    static VolumeStatistics statistics;
    return statistics;
}

void VolumeStatistics::setStatFunction(StatFunction stat)
{
    std::lock_guard lock(m_state->mutex);
    m_state->stat = stat ? std::move(stat) : StatFunction(&statPath);
}

std::optional<VolumeStats> VolumeStatistics::statPath(const std::string& path)
{
    struct statfs fs {
    };
    if (::statfs(path.c_str(), &fs) != 0)
        return std::nullopt;
    // An old kernel leaves the fragment size 0: the block size stands for it.
    const uint64_t fragment = fs.f_frsize != 0 ? uint64_t(fs.f_frsize) : uint64_t(fs.f_bsize);
    VolumeStats stats;
    stats.blockSize = fragment;
    stats.totalBlocks = fs.f_blocks;
    stats.freeBlocks = fs.f_bavail;
    stats.freeBytes = saturatingProduct(fs.f_bavail, fragment);
    stats.totalBytes = saturatingProduct(fs.f_blocks, fragment);
    stats.files = fs.f_files;
    stats.freeFiles = fs.f_ffree;
    stats.fileSystemId =
        uint64_t(uint32_t(fs.f_fsid.__val[0])) | (uint64_t(uint32_t(fs.f_fsid.__val[1])) << 32);
    stats.fileSystemType = static_cast<int64_t>(fs.f_type);
    stats.readOnly = (fs.f_flags & ST_RDONLY) != 0;
    return stats;
}

std::optional<VolumeStats> VolumeStatistics::query(const std::string& path, Road road)
{
    Round* round = t_round;
    const Round::Key key{m_state.get(), path};
    if (round) {
        if (auto it = round->m_answers.find(key); it != round->m_answers.end())
            return it->second;
    }
    std::optional<VolumeStats> answer =
        road == Road::CallingThread ? askHere(path) : askWorker(path);
    if (round)
        round->m_answers.emplace(key, answer);
    return answer;
}

std::optional<VolumeStats> VolumeStatistics::askHere(const std::string& path)
{
    StatFunction stat;
    {
        std::lock_guard lock(m_state->mutex);
        stat = m_state->stat;
    }
    try {
        return stat(path);
    } catch (...) {
        return std::nullopt; // the volume simply gives no information
    }
}

std::optional<VolumeStats> VolumeStatistics::askWorker(const std::string& path)
{
    std::unique_lock lock(m_state->mutex);
    std::shared_ptr<Request> request;
    if (auto it = m_state->running.find(path); it != m_state->running.end()) {
        if (it->second->hung)
            return std::nullopt;
        request = it->second; // another caller's question, still within its time
    } else {
        request = std::make_shared<Request>();
        const bool asked = submit(m_state, [state = m_state, stat = m_state->stat, path, request] {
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
