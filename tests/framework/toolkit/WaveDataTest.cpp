/*
 * Checks the WAVE parser against files built in memory chunk by chunk: a RIFF header, then
 * whatever chunks a test writes. Two tests read valid files. A table of malformed files expects
 * each one to give its error and leave no samples.
 */
#include "WaveData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using fw::WaveError;
using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, least significant first, as RIFF stores numbers.
void putLe(Bytes& out, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Writes a chunk as its four-letter id, its body size in four bytes and its body. An odd body gets
// a pad byte that the size does not count, so the parser must skip that byte to find the next
// chunk.
void chunk(Bytes& out, const char* id, const Bytes& body)
{
    out.insert(out.end(), id, id + 4);
    putLe(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0);
}

// Builds the 16 bytes of a format chunk body. Byte rate and block align are derived, so format(1,
// 1, 22050, 16) gives 44100 and 2.
Bytes format(uint16_t fmt, uint16_t channels, uint32_t rate, uint16_t bits)
{
    Bytes b;
    putLe(b, fmt, 2);
    putLe(b, channels, 2);
    putLe(b, rate, 4);
    putLe(b, rate * channels * bits / 8, 4);
    putLe(b, channels * bits / 8, 2);
    putLe(b, bits, 2);
    return b;
}

// The RIFF size field is left zero, and parse accepts the valid files below with it so.
Bytes wave(const std::function<void(Bytes&)>& chunks)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    chunks(b);
    return b;
}

TEST(WaveData, ReadsMonoSixteenBitPcmAfterOtherChunks)
{
    const Bytes file = wave([](Bytes& b) {
        chunk(b, "LIST", Bytes{1, 2, 3}); // odd size: a pad byte follows
        chunk(b, "fmt ", format(1, 1, 22050, 16));
        chunk(b, "data", Bytes(22050 * 2, 0x11));
    });
    fw::WaveData data;
    ASSERT_EQ(data.parse(file), WaveError::None);
    EXPECT_EQ(data.sampleRate(), 22050u);
    EXPECT_EQ(data.channels(), 1);
    EXPECT_EQ(data.bitsPerSample(), 16);
    // samples() counts bytes: 22050 frames of 2 bytes make 44100. At 22050 frames a second, they
    // last 1000.
    EXPECT_EQ(data.samples().size(), 44100u);
    EXPECT_EQ(data.duration(), 1000u);
}

TEST(WaveData, DropsAPartialLastFrame)
{
    fw::WaveData data;
    ASSERT_EQ(data.parse(wave([](Bytes& b) {
                  chunk(b, "fmt ", format(1, 2, 8000, 16));
                  chunk(b, "data", Bytes(10, 0));
              })),
              WaveError::None);
    // Stereo 16-bit frames are 4 bytes long, so 10 data bytes hold two whole frames (8 bytes), and
    // the last 2 bytes are dropped.
    EXPECT_EQ(data.samples().size(), 8u);
}

struct BadWave {
    const char* name;
    std::function<Bytes()> make;
    WaveError expected;
};

class MalformedWave : public testing::TestWithParam<BadWave> {};

TEST_P(MalformedWave, GivesItsError)
{
    fw::WaveData data;
    // Besides the error, a failed parse must keep no samples.
    EXPECT_EQ(data.parse(GetParam().make()), GetParam().expected);
    EXPECT_TRUE(data.samples().empty());
}

// 8000 Hz with 8 bits passes the format check (FormatOnly reaches MissingData), so RateTooLow,
// ThreeChannels and TwentyFourBits each single out one field. In BlockAlignLies, f[12] is the low
// byte of block align, set to 1 where a stereo 16-bit frame needs 4.
INSTANTIATE_TEST_SUITE_P(Table, MalformedWave, testing::Values(
    BadWave{"Empty", [] { return Bytes{}; }, WaveError::NotRiff},
    BadWave{"NotWave", [] { Bytes b = wave([](Bytes&) {}); b[8] = 'A'; return b; }, WaveError::NotRiff},
    BadWave{"NoChunks", [] { return wave([](Bytes&) {}); }, WaveError::MissingFormat},
    BadWave{"FormatOnly", [] { return wave([](Bytes& b) { chunk(b, "fmt ", format(1, 1, 8000, 8)); }); },
            WaveError::MissingData},
    BadWave{"DataBeforeFormat", [] { return wave([](Bytes& b) { chunk(b, "data", Bytes(4)); }); },
            WaveError::MissingFormat},
    BadWave{"ChunkSizePastEnd",
            [] { Bytes b = wave([](Bytes& b) { chunk(b, "fmt ", format(1, 1, 8000, 8)); });
                 // b[16] and b[17] are the low bytes of the fmt chunk's size, so its stated size
                 // rises from 16 to 65535, far past the end of the file.
                 b[16] = 0xFF; b[17] = 0xFF; return b; },
            WaveError::Truncated},
    BadWave{"ChunkHeaderCut", [] { Bytes b = wave([](Bytes&) {}); b.insert(b.end(), {'f', 'm'}); return b; },
            WaveError::Truncated},
    BadWave{"FormatCut", [] { return wave([](Bytes& b) { chunk(b, "fmt ", Bytes(10)); }); }, WaveError::Truncated},
    BadWave{"Float", [] { return wave([](Bytes& b) { chunk(b, "fmt ", format(3, 1, 8000, 16)); }); },
            WaveError::UnsupportedFormat},
    BadWave{"ThreeChannels", [] { return wave([](Bytes& b) { chunk(b, "fmt ", format(1, 3, 8000, 16)); }); },
            WaveError::UnsupportedFormat},
    BadWave{"TwentyFourBits", [] { return wave([](Bytes& b) { chunk(b, "fmt ", format(1, 1, 8000, 24)); }); },
            WaveError::UnsupportedFormat},
    BadWave{"RateTooLow", [] { return wave([](Bytes& b) { chunk(b, "fmt ", format(1, 1, 4000, 16)); }); },
            WaveError::UnsupportedFormat},
    BadWave{"BlockAlignLies",
            [] { return wave([](Bytes& b) { Bytes f = format(1, 2, 8000, 16); f[12] = 1; chunk(b, "fmt ", f); }); },
            WaveError::UnsupportedFormat},
    BadWave{"ManyChunks",
            [] { return wave([](Bytes& b) { for (int i = 0; i < 100; ++i) chunk(b, "junk", Bytes{}); }); },
            WaveError::TooManyChunks}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
