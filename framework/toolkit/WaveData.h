#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fw {

enum class WaveError {
    None,
    NotRiff,
    Truncated,
    TooManyChunks,
    MissingFormat,
    MissingData,
    UnsupportedFormat,
    TooLarge,
};

const char* waveErrorText(WaveError error);

// PCM samples read from a RIFF WAVE file: 8-bit unsigned or 16-bit little-endian signed,
// one or two channels, 8 to 192 kHz. Every read is bounded; the samples are copied out.
class WaveData {
public:
    static constexpr size_t kMaxSampleBytes = size_t(32) << 20;
    static constexpr int kMaxChunks = 64;

    [[nodiscard]] WaveError parse(std::span<const uint8_t> file);

    uint32_t sampleRate() const { return m_sampleRate; }
    uint16_t channels() const { return m_channels; }
    uint16_t bitsPerSample() const { return m_bitsPerSample; }
    const std::vector<uint8_t>& samples() const { return m_samples; }
    // Length in milliseconds.
    uint32_t duration() const;

private:
    WaveError readFormat(std::span<const uint8_t> chunk);

    uint32_t m_sampleRate = 0;
    uint16_t m_channels = 0;
    uint16_t m_bitsPerSample = 0;
    std::vector<uint8_t> m_samples;
};

} // namespace fw
