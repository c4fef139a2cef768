#pragma once

#include "WaveData.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace fw {

// Plays sounds one after another on a worker thread through the audio server's simple client
// (PulseAudio, or PipeWire's server for it). A sound that cannot be played (no server, a
// refused stream) is skipped quietly. play() never blocks. The worker stops when the process
// ends, within about a tenth of a second of its current sound.
class SoundPlayer {
public:
    static SoundPlayer& instance();

    void play(std::shared_ptr<const WaveData> sound);

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

private:
    SoundPlayer();
    ~SoundPlayer();
    void run();
    void playNow(const WaveData& sound);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<const WaveData>> m_queue;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace fw
