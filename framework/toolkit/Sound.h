#pragma once

#include "Object.h"
#include "Ref.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace fw {

class WaveData;

// The framework's sound (class "Sound"): PCM samples from a WAVE file. Play never blocks: the
// sound plays on the sound worker, and without an audio server it is skipped quietly. Every
// Play is counted, played or not, for tests.
class Sound : public Object {
public:
    // A sound from the bytes of a WAVE file; nil (with a line on standard error) when they are
    // not a WAVE file of PCM samples that the toolkit plays.
    static Ref<Sound> fromWave(std::span<const uint8_t> bytes);

    void Play();

    int64_t timesPlayed() const { return m_timesPlayed; }
    // Every Play of every sound since the process started.
    static int64_t playCount();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

protected:
    Sound(const ClassInfo& cls, std::shared_ptr<const WaveData> data);
    ~Sound() override;

private:
    std::shared_ptr<const WaveData> m_data;
    int64_t m_timesPlayed = 0;
    static std::atomic<int64_t> s_playCount;
};

} // namespace fw
