#include "SoundPlayer.h"

#include <pulse/simple.h>

#include <algorithm>
#include <chrono>

namespace fw {

namespace {

// Queued sounds beyond this are dropped: a burst of alarms must not pile up for minutes.
constexpr size_t kMaxQueued = 8;
// How long the end of the process waits for the worker. The client library waits up to half
// a minute for a server that accepted the connection and never answers.
constexpr std::chrono::milliseconds kStopWait{500};

} // namespace

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer player;
    return player;
}

SoundPlayer::SoundPlayer()
    : m_shared(std::make_shared<Shared>()), m_worker([shared = m_shared] { run(shared); })
{
}

SoundPlayer::~SoundPlayer()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->stopping = true;
    m_shared->wake.notify_all();
    const bool finished = m_shared->wake.wait_for(lock, kStopWait, [this] { return m_shared->finished; });
    lock.unlock();
    if (finished)
        m_worker.join();
    else
        m_worker.detach(); // it holds its own share of the state
}

void SoundPlayer::play(std::shared_ptr<const WaveData> sound)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->queue.size() >= kMaxQueued)
            return;
        m_shared->queue.push_back(std::move(sound));
    }
    m_shared->wake.notify_all();
}

void SoundPlayer::run(const std::shared_ptr<Shared>& shared)
{
    for (;;) {
        std::shared_ptr<const WaveData> sound;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping) {
                shared->finished = true;
                shared->wake.notify_all();
                return;
            }
            sound = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        playNow(*shared, *sound);
    }
}

void SoundPlayer::playNow(Shared& shared, const WaveData& sound)
{
    pa_sample_spec spec{};
    spec.format = sound.bitsPerSample() == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = sound.sampleRate();
    spec.channels = uint8_t(sound.channels());
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Brenvik", PA_STREAM_PLAYBACK, nullptr, "alarm", &spec,
                                      nullptr, nullptr, &error);
    if (!stream)
        return;
    const auto& samples = sound.samples();
    const size_t chunk = std::max<size_t>(pa_bytes_per_second(&spec) / 10, pa_frame_size(&spec));
    bool ok = true;
    for (size_t done = 0; ok && done < samples.size(); done += chunk) {
        {
            std::lock_guard lock(shared.mutex);
            if (shared.stopping)
                break;
        }
        const size_t n = std::min(chunk, samples.size() - done);
        ok = pa_simple_write(stream, samples.data() + done, n, &error) == 0;
    }
    if (ok)
        pa_simple_drain(stream, &error);
    pa_simple_free(stream);
}

} // namespace fw
