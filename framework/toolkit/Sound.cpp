/*
 * Makes sounds from WAVE bytes and queues them on the shared sound player, counting each Play.
 */
#include "Sound.h"

#include "ClassTable.h"
#include "SoundPlayer.h"
#include "WaveData.h"

#include <cstdio>

namespace fw {

// An atomic counter shared by all sounds for the whole process.
std::atomic<int64_t> Sound::s_playCount{0};

Sound::Sound(const ClassInfo& cls, std::shared_ptr<const WaveData> data) : Object(cls), m_data(std::move(data)) {}

Sound::~Sound() = default;

Ref<Sound> Sound::fromWave(std::span<const uint8_t> bytes)
{
    auto data = std::make_shared<WaveData>();
    if (WaveError error = data->parse(bytes); error != WaveError::None) {
        std::fprintf(stderr, "toolkit: %s\n", waveErrorText(error));
        return nullptr;
    }
    return Ref<Sound>(new Sound(ClassTable::instance().require("Sound"), std::move(data)));
}

void Sound::Play()
{
    // Both counts go up before the player is asked, so a Play that the player drops is still
    // counted.
    ++m_timesPlayed;
    ++s_playCount;
    SoundPlayer::instance().play(m_data);
}

int64_t Sound::playCount()
{
    return s_playCount;
}

} // namespace fw
