#include "SoundPlayer.h"

#include <pulse/simple.h>

#include <algorithm>

namespace fw {

namespace {

// Queued sounds beyond this are dropped: a burst of alarms must not pile up for minutes.
constexpr size_t kMaxQueued = 8;

} // namespace

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer player;
    return player;
}

SoundPlayer::SoundPlayer() : m_worker([this] { run(); }) {}

SoundPlayer::~SoundPlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void SoundPlayer::play(std::shared_ptr<const WaveData> sound)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.size() >= kMaxQueued)
            return;
        m_queue.push_back(std::move(sound));
    }
    m_wake.notify_one();
}

void SoundPlayer::run()
{
    for (;;) {
        std::shared_ptr<const WaveData> sound;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            sound = std::move(m_queue.front());
            m_queue.pop_front();
        }
        playNow(*sound);
    }
}

void SoundPlayer::playNow(const WaveData& sound)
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
            std::lock_guard lock(m_mutex);
            if (m_stopping)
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
