// Pictures against an independent reader and writer: ImageMagick's (Debian's imagemagick).
// Files carry the 512-byte header of PICT files; pixels cross as raw RGB.
#include "QuickDrawTestKit.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace qdtest;

namespace
{

constexpr const char* kConvert = "/usr/bin/convert";
// Every picture is three rows high; only the width varies with the parameter.
constexpr int kHeight = 3;

class PictInterop : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // Without an executable convert, the whole suite is skipped rather than failed.
        if (access(kConvert, X_OK) != 0)
            GTEST_SKIP() << "ImageMagick's convert is not installed";
    }

    std::string path(const char* name) const { return m_dir.file(name); }

    // Runs convert through the shell with its errors discarded, and reports success only on exit
    // status 0.
    static bool convert(const std::string& arguments)
    {
        return std::system((std::string(kConvert) + " " + arguments + " 2>/dev/null").c_str()) == 0;
    }

    // Reads the whole file as bytes; a missing file yields an empty vector, which the size checks
    // that follow catch.
    static std::vector<uint8_t> readFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Packs the index-th three-byte pixel of raw RGB into 0xRRGGBB, the form compared against
    // pixels masked with 0xFFFFFF.
    static uint32_t rgbAt(const std::vector<uint8_t>& rgb, size_t index)
    {
        return (uint32_t(rgb[3 * index]) << 16) | (uint32_t(rgb[3 * index + 1]) << 8) |
               rgb[3 * index + 2];
    }

    const TemporaryFolder m_dir{"pict-interop"};
};

// Only three colours, so convert can store the palette variant: (0, 0) is red since 0 % 3 is 0,
// and (1, 1) is blue since 1 * 1 % 5 is 1.
uint32_t fewColours(int x, int y)
{
    return (x + y) % 3 == 0 ? 0xFFFF0000u : (x * y) % 5 == 1 ? 0xFF0000FFu : 0xFF00FF00u;
}

TEST_P(PictInterop, OurPicturesReadTheSameThere)
{
    const int width = GetParam();
    World source(width, kHeight);
    source.fill(stripes);
    World recorder(width, kHeight);
    const Rect frame = source.bounds();
    // The picture records one CopyBits of the whole source into the recorder's frame.
    PicHandle picture = record(recorder, frame, [&] {
        CopyBits(source.bits(), recorder.bits(), &frame, &frame, srcCopy, nullptr);
    });
    // 512 zero bytes come first as the PICT file header that convert reads before the picture.
    std::vector<uint8_t> file(512, 0);
    const std::vector<uint8_t> bytes = pictureBytes(picture);
    file.insert(file.end(), bytes.begin(), bytes.end());
    KillPicture(picture);
    writeFile(path("ours.pct"), file);
    ASSERT_TRUE(convert(path("ours.pct") + " -depth 8 rgb:" + path("ours.rgb")));
    const std::vector<uint8_t> rgb = readFile(path("ours.rgb"));
    ASSERT_EQ(rgb.size(), size_t(width * kHeight * 3));
    // Alpha is masked off, since raw RGB carries none.
    for (int i = 0; i < width * kHeight; ++i)
        ASSERT_EQ(rgbAt(rgb, size_t(i)), source.pixel(i % width, i / width) & 0xFFFFFF) << i;
}

TEST_P(PictInterop, TheirPicturesReadTheSameHere)
{
    const int width = GetParam();
    // Each width is checked with a true-colour picture of noise and with a palette picture of
    // fewColours.
    for (const bool palette : {false, true}) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t pixel = palette ? fewColours(x, y) : noise(x, y);
                rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
            }
        }
        writeFile(path("theirs.rgb"), rgb);
        const std::string size = std::to_string(width) + "x" + std::to_string(kHeight);
        ASSERT_TRUE(convert("-size " + size + " -depth 8 rgb:" + path("theirs.rgb") +
                            (palette ? " -type Palette" : " -type TrueColor") +
                            " PICT:" + path("theirs.pct")));
        std::vector<uint8_t> file = readFile(path("theirs.pct"));
        // The file must hold more than its 512-byte header, and only the bytes after it become the
        // picture handle.
        ASSERT_GT(file.size(), 512u);
        Handle handle = nullptr;
        ASSERT_EQ(PtrToHand(file.data() + 512, &handle, long(file.size() - 512)), noErr);
        World target(width, kHeight);
        {
            CurrentPort current(target);
            const Rect frame = target.bounds();
            // The picture is drawn into a frame the size of the target, so each picture pixel maps
            // onto one world pixel.
            DrawPicture(reinterpret_cast<PicHandle>(handle), &frame);
            EXPECT_EQ(QDError(), noErr) << (palette ? "palette" : "true colour");
        }
        DisposeHandle(handle);
        for (int i = 0; i < width * kHeight; ++i)
            ASSERT_EQ(target.pixel(i % width, i / width) & 0xFFFFFF, rgbAt(rgb, size_t(i)))
                << (palette ? "palette " : "true colour ") << i;
    }
}

// Where row codings differ between readers: one column, packed rows near 200 and 250 bytes,
// and strips beyond 4095 columns.
INSTANTIATE_TEST_SUITE_P(Widths, PictInterop,
                         testing::Values(1, 2, 7, 14, 51, 57, 63, 66, 67, 201, 230, 4100));

} // namespace
