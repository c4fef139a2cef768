// The resolution each decoder reads from a file: a usable one as the file gives it, and one that
// a Fixed cannot hold, or none, as 72 dpi. The files are our own encoders' output with the
// resolution fields rewritten.
#include "ByteReader.h"
#include "FormatTable.h"
#include "PictDecoder.h"
#include "TestImages.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/QuickTimeComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <zlib.h>

using namespace qtime;

namespace {

// The resolution expected whenever the file's own value cannot be used.
constexpr double k72 = 72.0;

// A 16 by 12 gradient encoded with default options; each case rewrites fields of this file.
std::vector<uint8_t> encoded(OSType fileType)
{
    const PixelImage image = qttest::gradientImage(16, 12, false);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(formatForFileType(fileType)->makeEncoder()->encode(image.view(), {}, bytes, nullptr), noErr);
    return bytes;
}

// On a miss it records a failure and returns the size, one past the last byte.
std::size_t find(const std::vector<uint8_t>& bytes, std::string_view text)
{
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(at, bytes.end()) << "no " << text;
    return std::size_t(at - bytes.begin());
}

void put16BE(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v);
}

void put32LE(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t get32LE(const std::vector<uint8_t>& b, std::size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The JFIF segment: its density unit and both densities.
void jfif(std::vector<uint8_t>& b, uint8_t unit, uint16_t density)
{
    // The length of 5 keeps the NUL that ends the identifier. Two version bytes follow it, so the
    // unit is at 7 and the two 16-bit densities at 8 and 10.
    const std::size_t at = find(b, std::string_view("JFIF\0", 5));
    b[at + 7] = unit;
    put16BE(b, at + 8, density);
    put16BE(b, at + 10, density);
}

// The pHYs chunk: both densities per metre, and its CRC made right again.
void pngPerMetre(std::vector<uint8_t>& b, uint32_t perMetre)
{
    // `type` is where the type name starts, and the 9 data bytes follow it. The CRC after them
    // covers the 4 type and 9 data bytes, 13 in all.
    const std::size_t type = find(b, "pHYs");
    setU32BE(&b[type + 4], perMetre);
    setU32BE(&b[type + 8], perMetre);
    // Unit 1 means per metre: 11811 per metre times 0.0254 is 299.9994 per inch.
    b[type + 12] = 1;
    setU32BE(&b[type + 13], uint32_t(crc32(0, &b[type], 13)));
}

// The value of a tag of the first directory of a little-endian TIFF: where it lies.
std::size_t tiffValueAt(const std::vector<uint8_t>& b, uint16_t tag)
{
    // Only the little-endian layout is handled here.
    EXPECT_EQ(b[0], 'I');
    const uint32_t ifd = get32LE(b, 4);
    const uint16_t count = uint16_t(b[ifd] | (b[ifd + 1] << 8));
    for (uint16_t i = 0; i < count; ++i) {
        // Each entry is a tag, a type and a count, then a 4-byte value or offset at entry + 8.
        const std::size_t entry = ifd + 2 + i * 12u;
        if (uint16_t(b[entry] | (b[entry + 1] << 8)) == tag)
            return tag == 296 ? entry + 8 : get32LE(b, entry + 8); // the unit is inline, the rationals not
    }
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

void tiffResolution(std::vector<uint8_t>& b, uint32_t numerator, uint32_t denominator, uint16_t unit)
{
    // Tags 282 and 283 hold the horizontal and vertical rationals, numerator then denominator.
    // Unit 2 is inches and 3 is centimetres.
    for (uint16_t tag : {282, 283}) {
        put32LE(b, tiffValueAt(b, tag), numerator);
        put32LE(b, tiffValueAt(b, tag) + 4, denominator);
    }
    b[tiffValueAt(b, 296)] = uint8_t(unit);
}

void bmpPerMetre(std::vector<uint8_t>& b, uint32_t perMetre)
{
    // The 14-byte file header plus 24 and 28 into the info header: horizontal and vertical pixels
    // per metre.
    put32LE(b, 38, perMetre);
    put32LE(b, 42, perMetre);
}

// The resolution of the version 2 header, which starts 16 bytes into the picture.
void pictFixed(std::vector<uint8_t>& b, uint32_t fixed)
{
    const std::size_t picture = PictDecoder::pictureOffset(b);
    ASSERT_EQ(getU16BE(&b[picture + 16]), 0xFFFE) << "an extended version 2 header";
    setU32BE(&b[picture + 20], fixed);
    setU32BE(&b[picture + 24], fixed);
}

// The image description's resolutions, 36 bytes into the 'idsc' atom's body.
void qtifFixed(std::vector<uint8_t>& b, uint32_t fixed)
{
    const std::size_t body = find(b, "idsc") + 4;
    // Both are 32-bit Fixed values, horizontal then vertical.
    setU32BE(&b[body + 36], fixed);
    setU32BE(&b[body + 40], fixed);
}

struct Case {
    const char* name;
    OSType fileType;
    std::function<void(std::vector<uint8_t>&)> change;
    // The expected dots per inch, or k72 when the stored value is unusable.
    double dotsPerInch;
};

void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

class FileResolution : public ::testing::TestWithParam<Case> {};

TEST_P(FileResolution, IsReadOrIs72)
{
    std::vector<uint8_t> bytes = encoded(GetParam().fileType);
    GetParam().change(bytes);
    const Result<ImageInfo> info = formatForFileType(GetParam().fileType)->makeDecoder(bytes, {})->info(0);
    ASSERT_TRUE(info.ok()) << info.error();
    // Fixed has 16 fraction bits, so dividing by 65536 gives dots per inch; 300 dpi is stored as
    // 19660800.
    EXPECT_NEAR(info->hRes / 65536.0, GetParam().dotsPerInch, 0.001);
    EXPECT_NEAR(info->vRes / 65536.0, GetParam().dotsPerInch, 0.001);
    // The fallback must be exactly 72 << 16, which is 4718592, not merely close to it.
    if (GetParam().dotsPerInch == k72) {
        EXPECT_EQ(info->hRes, 72 << 16);
        EXPECT_EQ(info->vRes, 72 << 16);
    }
}

// JPEG per-centimetre values are scaled by 2.54. 100 gives 254, and 12901 gives 32768.54, past the
// largest Fixed below 32768, so 72; likewise 32766 per inch fits and 32768 does not. TIFF per
// centimetre 300 gives 762, while 20000 gives 50800, too large. Unit 0, zero density, 0x80000000
// (a negative Fixed) and zero all fall back to 72.
INSTANTIATE_TEST_SUITE_P(
    Formats, FileResolution,
    ::testing::Values(
        Case{"jpeg_300_per_inch", kQTFileTypeJPEG, [](auto& b) { jfif(b, 1, 300); }, 300},
        Case{"jpeg_100_per_centimetre", kQTFileTypeJPEG, [](auto& b) { jfif(b, 2, 100); }, 254},
        Case{"jpeg_32766_per_inch", kQTFileTypeJPEG, [](auto& b) { jfif(b, 1, 32766); }, 32766},
        Case{"jpeg_32768_per_inch", kQTFileTypeJPEG, [](auto& b) { jfif(b, 1, 32768); }, k72},
        Case{"jpeg_65535_per_inch", kQTFileTypeJPEG, [](auto& b) { jfif(b, 1, 65535); }, k72},
        Case{"jpeg_12901_per_centimetre", kQTFileTypeJPEG, [](auto& b) { jfif(b, 2, 12901); }, k72},
        Case{"jpeg_aspect_ratio_only", kQTFileTypeJPEG, [](auto& b) { jfif(b, 0, 300); }, k72},
        Case{"jpeg_zero_density", kQTFileTypeJPEG, [](auto& b) { jfif(b, 1, 0); }, k72},
        Case{"png_11811_per_metre", kQTFileTypePNG, [](auto& b) { pngPerMetre(b, 11811); }, 299.9994},
        Case{"png_largest_density", kQTFileTypePNG, [](auto& b) { pngPerMetre(b, 0xFFFFFFFF); }, k72},
        Case{"png_zero_density", kQTFileTypePNG, [](auto& b) { pngPerMetre(b, 0); }, k72},
        Case{"tiff_300_per_centimetre", kQTFileTypeTIFF, [](auto& b) { tiffResolution(b, 300, 1, 3); }, 762},
        Case{"tiff_20000_per_centimetre", kQTFileTypeTIFF, [](auto& b) { tiffResolution(b, 20000, 1, 3); }, k72},
        Case{"tiff_largest_rational", kQTFileTypeTIFF,
             [](auto& b) { tiffResolution(b, 0xFFFFFFFF, 1, 2); }, k72},
        Case{"bmp_11811_per_metre", kQTFileTypeBMP, [](auto& b) { bmpPerMetre(b, 11811); }, 299.9994},
        Case{"bmp_largest_density", kQTFileTypeBMP, [](auto& b) { bmpPerMetre(b, 0xFFFFFFFF); }, k72},
        Case{"pict_300", kQTFileTypePICT, [](auto& b) { pictFixed(b, 300u << 16); }, 300},
        Case{"pict_negative", kQTFileTypePICT, [](auto& b) { pictFixed(b, 0x80000000u); }, k72},
        Case{"qtif_300", kQTFileTypeQuickTimeImage, [](auto& b) { qtifFixed(b, 300u << 16); }, 300},
        Case{"qtif_negative", kQTFileTypeQuickTimeImage, [](auto& b) { qtifFixed(b, 0x80000000u); }, k72},
        Case{"qtif_zero", kQTFileTypeQuickTimeImage, [](auto& b) { qtifFixed(b, 0); }, k72}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
