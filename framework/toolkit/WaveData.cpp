/*
 * Checks and reads a RIFF WAVE file chunk by chunk. It takes the format from the "fmt " chunk and
 * stops at the first "data" chunk that follows it, copying out whole frames only. Every read is
 * bounded by the input, and each failure gives a distinct error with a fixed text.
 */
#include "WaveData.h"

#include "ByteReader.h"
#include "ResourceFormat.h"

#include <optional>

namespace fw {

const char* waveErrorText(WaveError error)
{
    switch (error) {
    case WaveError::None: return "sound: no error";
    case WaveError::NotRiff: return "sound: not a RIFF WAVE file";
    case WaveError::Truncated: return "sound: a chunk is cut short";
    case WaveError::TooManyChunks: return "sound: more chunks than allowed";
    case WaveError::MissingFormat: return "sound: no format chunk before the samples";
    case WaveError::MissingData: return "sound: no sample data";
    case WaveError::UnsupportedFormat: return "sound: not 8- or 16-bit PCM, mono or stereo, 8 to 192 kHz";
    case WaveError::TooLarge: return "sound: more sample data than allowed";
    }
    return "sound: unknown error";
}

uint32_t WaveData::duration() const
{
    // Stereo 16-bit gives 4-byte frames; 176400 bytes at 44100 Hz is 44100 frames, which is 1000
    // ms.
    const uint64_t frameBytes = uint64_t(m_channels) * (m_bitsPerSample / 8);
    if (frameBytes == 0 || m_sampleRate == 0)
        return 0;
    return uint32_t(m_samples.size() / frameBytes * 1000 / m_sampleRate);
}

WaveError WaveData::readFormat(std::span<const uint8_t> chunk)
{
    ByteReader in(chunk);
    auto format = in.u16le();
    auto channels = in.u16le();
    auto rate = in.u32le();
    auto byteRate = in.u32le();
    auto blockAlign = in.u16le();
    auto bits = in.u16le();
    // The fields are read in order, so if bits was read, every field before it was read too.
    if (!bits)
        return WaveError::Truncated;
    // For 16-bit stereo at 44100 Hz, blockAlign must be 4 and byteRate 176400. Bytes beyond the
    // first 16 are ignored.
    const bool pcm = *format == 1 && (*channels == 1 || *channels == 2)
        && (*bits == 8 || *bits == 16) && *rate >= 8000 && *rate <= 192000
        && *blockAlign == *channels * *bits / 8 && *byteRate == *rate * *blockAlign;
    if (!pcm)
        return WaveError::UnsupportedFormat;
    m_sampleRate = *rate;
    m_channels = *channels;
    m_bitsPerSample = *bits;
    return WaveError::None;
}

WaveError WaveData::parse(std::span<const uint8_t> file)
{
    *this = WaveData();
    ByteReader in(file);
    auto riff = in.u32be();
    auto riffSize = in.u32le();
    auto wave = in.u32be();
    // The three reads come in order, so a present wave means riff was read too.
    if (!wave || *riff != resourceCode("RIFF") || *wave != resourceCode("WAVE"))
        return WaveError::NotRiff;
    (void)riffSize; // many writers get it wrong; the chunks themselves are bounded
    bool haveFormat = false;
    for (int chunks = 0; in.remaining() > 0; ++chunks) {
        if (chunks == kMaxChunks)
            return WaveError::TooManyChunks;
        auto id = in.u32be();
        auto size = in.u32le();
        // A missing size also covers a missing id.
        if (!size)
            return WaveError::Truncated;
        // The body must lie within the file, or parsing stops with Truncated.
        auto body = in.bytes(*size);
        if (!body)
            return WaveError::Truncated;
        if (*size % 2 == 1)
            in.skip(1); // the pad byte may be missing at the very end
        // A later "fmt " chunk replaces the earlier format.
        if (*id == resourceCode("fmt ")) {
            if (auto error = readFormat(*body); error != WaveError::None)
                return error;
            haveFormat = true;
        } else if (*id == resourceCode("data")) {
            if (!haveFormat)
                return WaveError::MissingFormat;
            if (body->size() > kMaxSampleBytes)
                return WaveError::TooLarge;
            const size_t frame = size_t(m_channels) * (m_bitsPerSample / 8);
            // A partial frame at the end is dropped: with 4-byte frames, 10 bytes become 8.
            m_samples.assign(body->begin(), body->begin() + (body->size() / frame * frame));
            return WaveError::None;
        }
    }
    // Reached when the file ends without a "data" chunk after a format.
    return haveFormat ? WaveError::MissingData : WaveError::MissingFormat;
}

} // namespace fw
