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
// ends, within about a tenth of a second of its current sound; a worker held up by an audio
// server that does not answer is not waited for.
class SoundPlayer {
public:
    static SoundPlayer& instance();

    void play(std::shared_ptr<const WaveData> sound);

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

private:
    // What the worker shares with the player; it outlives the player while a worker that was
    // not waited for still runs.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::shared_ptr<const WaveData>> queue;
        bool stopping = false;
        bool finished = false;
    };

    SoundPlayer();
    ~SoundPlayer();
    static void run(const std::shared_ptr<Shared>& shared);
    static void playNow(Shared& shared, const WaveData& sound);

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

} // namespace fw
