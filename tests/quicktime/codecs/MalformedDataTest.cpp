// Damaged data gives an error code from every decoder: never a crash, an endless loop or a read
// beyond the data (the sanitizer build checks the last).
#include "ByteReader.h"
#include "FormatTable.h"
#include "ImageReading.h"
#include "TestImages.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/QuickTimeComponents.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qtime;

namespace {

std::vector<uint8_t> encoded(OSType fileType, int width = 40, int height = 30)
{
    const PixelImage image = qttest::gradientImage(width, height, true);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(formatForFileType(fileType)->makeEncoder()->encode(image.view(), {}, bytes, nullptr), noErr);
    return bytes;
}

// The first error of reading every header, every image and the metadata; noErr for none.
OSErr readAll(OSType fileType, std::span<const uint8_t> bytes, const DecodeLimits& limits = {})
{
    return readEverything(*formatForFileType(fileType), bytes, limits);
}

class TruncatedData : public ::testing::TestWithParam<OSType> {};

// Cut anywhere, every format refuses the rest; the whole file still reads.
TEST_P(TruncatedData, EveryCutIsAnError)
{
    const std::vector<uint8_t> whole = encoded(GetParam());
    ASSERT_EQ(readAll(GetParam(), whole), noErr);
    const std::size_t cuts[] = {0, 1, 7, 8, 13, 26, 40, whole.size() / 3, whole.size() / 2, whole.size() - 20,
                                whole.size() - 1};
    for (std::size_t cut : cuts) {
        const std::span<const uint8_t> part(whole.data(), std::min(cut, whole.size()));
        EXPECT_NE(readAll(GetParam(), part), noErr) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TruncatedData,
                         ::testing::Values(kQTFileTypePNG, kQTFileTypeJPEG, kQTFileTypeTIFF, kQTFileTypeGIF,
                                           kQTFileTypeBMP, kQTFileTypePICT, kQTFileTypeQuickTimeImage));

struct Damage {
    const char* name;
    OSType fileType;
    std::function<void(std::vector<uint8_t>&)> change;
    OSErr expected;
};

void PrintTo(const Damage& row, std::ostream* out)
{
    *out << row.name;
}

void put32le(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8), b[at + 2] = uint8_t(v >> 16), b[at + 3] = uint8_t(v >> 24);
}

// Rewrites a tag of the first directory of a little-endian TIFF as one LONG value.
void setTiffLong(std::vector<uint8_t>& b, uint16_t tag, uint32_t value)
{
    const uint32_t ifd = uint32_t(b[4] | (b[5] << 8) | (b[6] << 16) | (b[7] << 24));
    const uint16_t count = uint16_t(b[ifd] | (b[ifd + 1] << 8));
    for (uint16_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12u;
        if (uint16_t(b[entry] | (b[entry + 1] << 8)) == tag) {
            b[entry + 2] = 4, b[entry + 3] = 0; // LONG
            put32le(b, entry + 4, 1);
            put32le(b, entry + 8, value);
            return;
        }
    }
    ADD_FAILURE() << "no tag " << tag;
}

std::size_t findMarker(const std::vector<uint8_t>& b, uint8_t marker)
{
    for (std::size_t i = 2; i + 1 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == marker)
            return i;
    }
    return 0;
}

class DamagedData : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedData, GivesItsError)
{
    std::vector<uint8_t> bytes = encoded(GetParam().fileType);
    GetParam().change(bytes);
    EXPECT_EQ(readAll(GetParam().fileType, bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedData,
    ::testing::Values(
        Damage{"png_width_zero", kQTFileTypePNG, [](auto& b) { setU32BE(&b[16], 0); }, codecBadDataErr},
        Damage{"png_too_wide", kQTFileTypePNG, [](auto& b) { setU32BE(&b[16], 100000); }, codecSizeErr},
        Damage{"png_too_many_pixels", kQTFileTypePNG,
               [](auto& b) { setU32BE(&b[16], 30000), setU32BE(&b[20], 30000); }, codecSizeErr},
        Damage{"png_bad_depth", kQTFileTypePNG, [](auto& b) { b[24] = 3; }, codecBadDataErr},
        Damage{"png_chunk_length_past_end", kQTFileTypePNG, [](auto& b) { setU32BE(&b[33], 0x7FFFFFF0); },
               codecBadDataErr},
        Damage{"png_pixels_damaged", kQTFileTypePNG,
               [](auto& b) {
                   for (std::size_t i = 60; i < b.size() - 20; i += 7)
                       b[i] ^= 0x5A;
               },
               codecBadDataErr},
        Damage{"jpeg_too_large", kQTFileTypeJPEG,
               [](auto& b) {
                   const std::size_t sof = findMarker(b, 0xC0);
                   b[sof + 5] = 0x90, b[sof + 6] = 0x00, b[sof + 7] = 0x90, b[sof + 8] = 0x00;
               },
               codecSizeErr},
        Damage{"jpeg_no_frame", kQTFileTypeJPEG, [](auto& b) { b[findMarker(b, 0xC0) + 1] = 0xCC; },
               codecBadDataErr},
        Damage{"tiff_width_too_large", kQTFileTypeTIFF, [](auto& b) { setTiffLong(b, 256, 100000); }, codecSizeErr},
        Damage{"tiff_strips_past_end", kQTFileTypeTIFF, [](auto& b) { setTiffLong(b, 273, 0x7FFFFF00); },
               codecBadDataErr},
        Damage{"tiff_strip_cut_by_end", kQTFileTypeTIFF, [](auto& b) { setTiffLong(b, 273, uint32_t(b.size() - 8)); },
               codecBadDataErr},
        Damage{"bmp_height_min", kQTFileTypeBMP, [](auto& b) { put32le(b, 22, 0x80000000u); }, codecBadDataErr},
        Damage{"bmp_seven_bits", kQTFileTypeBMP, [](auto& b) { b[28] = 7; }, codecBadDataErr},
        Damage{"bmp_pixels_past_end", kQTFileTypeBMP, [](auto& b) { put32le(b, 10, uint32_t(b.size())); },
               codecBadDataErr},
        Damage{"bmp_too_wide", kQTFileTypeBMP, [](auto& b) { put32le(b, 18, 40000); }, codecSizeErr},
        Damage{"gif_frame_too_large", kQTFileTypeGIF,
               [](auto& b) {
                   b[6] = 0xFF, b[7] = 0xFF, b[8] = 0xFF, b[9] = 0xFF;
               },
               codecSizeErr},
        Damage{"pict_empty_frame", kQTFileTypePICT, [](auto& b) { b[512 + 6] = b[512 + 2], b[512 + 7] = b[512 + 3]; },
               codecBadDataErr},
        Damage{"qtif_unknown_codec", kQTFileTypeQuickTimeImage, [](auto& b) { setU32BE(&b[12], fourCC("zzzz")); },
               noCodecErr},
        Damage{"qtif_atom_past_end", kQTFileTypeQuickTimeImage, [](auto& b) { setU32BE(&b[0], 0x7FFFFFFF); },
               codecBadDataErr}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// A TIFF whose next-directory offset points back at its first directory: a loop, refused or
// cut by libtiff, never followed for ever.
TEST(DamagedData, TiffDirectoryLoopEnds)
{
    std::vector<uint8_t> bytes = encoded(kQTFileTypeTIFF);
    ASSERT_EQ(bytes[0], 'I');
    const uint32_t first = uint32_t(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24));
    const uint16_t entries = uint16_t(bytes[first] | (bytes[first + 1] << 8));
    put32le(bytes, first + 2 + entries * 12u, first);
    std::unique_ptr<ImageDecoder> decoder = formatForFileType(kQTFileTypeTIFF)->makeDecoder(bytes, {});
    const Result<uint32_t> count = decoder->imageCount();
    EXPECT_TRUE(!count.ok() || *count == 1);
}

// An 8-bit RLE BMP of `width` x 1 pixels, two palette colours, and these pixel codes.
std::vector<uint8_t> rle8Bmp(int width, const std::vector<uint8_t>& codes)
{
    std::vector<uint8_t> b(14 + 40 + 8, 0);
    b[0] = 'B', b[1] = 'M';
    put32le(b, 10, uint32_t(b.size()));
    put32le(b, 14, 40);
    put32le(b, 18, uint32_t(width));
    put32le(b, 22, 1);
    b[26] = 1, b[28] = 8, b[30] = 1; // one plane, 8 bits, RLE8
    put32le(b, 46, 2);
    put32le(b, 54, 0x000000FF); // colour 0 blue
    put32le(b, 58, 0x00FF0000); // colour 1 red
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}

// Runs and deltas that go on past the right edge are dropped there: a line of 2^31 pixels and
// more (17 MB of runs) neither overflows the column nor costs billions of steps.
TEST(DamagedData, BmpRunsPastTheEdgeStopThere)
{
    std::vector<uint8_t> codes = {2, 1, 0, 2, 255, 0}; // two red pixels, a delta far to the right
    const std::size_t runs = (std::size_t(1) << 31) / 255 + 1;
    codes.reserve(codes.size() + runs * 2 + 2);
    for (std::size_t i = 0; i < runs; ++i)
        codes.insert(codes.end(), {255, 0});
    codes.insert(codes.end(), {0, 1}); // end of bitmap
    const std::vector<uint8_t> bytes = rle8Bmp(3, codes);
    std::unique_ptr<ImageDecoder> decoder = formatForFileType(kQTFileTypeBMP)->makeDecoder(bytes, {});
    PixelImage pixels;
    ASSERT_EQ(decoder->decode(0, pixels, nullptr), noErr);
    const uint8_t* row = pixels.row(0);
    EXPECT_EQ(getU32BE(row), 0xFFFF0000u);
    EXPECT_EQ(getU32BE(row + 4), 0xFFFF0000u);
    EXPECT_EQ(getU32BE(row + 8), 0u) << "a pixel no code set stays clear";
}

// Limits are checked before pixels are allocated.
TEST(DamagedData, LimitsAreErrors)
{
    const std::vector<uint8_t> bytes = encoded(kQTFileTypePNG, 200, 100);
    DecodeLimits small;
    small.maxPixels = 100 * 100;
    EXPECT_EQ(readAll(kQTFileTypePNG, bytes, small), codecSizeErr);
    small = {};
    small.maxSide = 150;
    EXPECT_EQ(readAll(kQTFileTypePNG, bytes, small), codecSizeErr);
}

// After a failure every later call gives the same error.
TEST(DamagedData, FailureIsSticky)
{
    std::vector<uint8_t> bytes = encoded(kQTFileTypeBMP);
    put32le(bytes, 10, uint32_t(bytes.size()));
    std::unique_ptr<ImageDecoder> decoder = formatForFileType(kQTFileTypeBMP)->makeDecoder(bytes, {});
    EXPECT_EQ(decoder->info(0).error(), codecBadDataErr);
    PixelImage pixels;
    EXPECT_EQ(decoder->decode(0, pixels, nullptr), codecBadDataErr);
    EXPECT_TRUE(pixels.empty());
}

} // namespace
