// Text items, colour profiles and the EXIF block: written by the encoders, read back by the
// decoders.
#include "ByteReader.h"
#include "ExifBlock.h"
#include "FormatTable.h"
#include "JpegDecoder.h"
#include "TestImages.h"

#include "QuickTime/Movies.h"
#include "QuickTime/QuickTimeComponents.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qtime;

namespace {

// The smallest profile libpng accepts: a 128-byte header for an RGB display, no tags.
std::vector<uint8_t> tinyIccProfile(std::size_t padding = 0)
{
    std::vector<uint8_t> p(132 + padding, 0);
    auto put = [&](std::size_t at, uint32_t v) { setU32BE(&p[at], v); };
    put(0, uint32_t(p.size()));
    put(8, 0x02100000);
    put(12, fourCC("mntr"));
    put(16, fourCC("RGB "));
    put(20, fourCC("XYZ "));
    put(36, fourCC("acsp"));
    put(68, 0x0000F6D6);
    put(72, 0x00010000);
    put(76, 0x0000D32D);
    for (std::size_t i = 132; i < p.size(); ++i)
        p[i] = uint8_t(i * 7);
    return p;
}

Metadata readBack(OSType fileType, const EncodeOptions& options, std::vector<uint8_t>* file = nullptr)
{
    const PixelImage image = qttest::gradientImage(48, 32, false);
    std::vector<uint8_t> bytes;
    const FormatRow* format = formatForFileType(fileType);
    EXPECT_EQ(format->makeEncoder()->encode(image.view(), options, bytes, nullptr), noErr);
    Metadata found;
    EXPECT_EQ(format->makeDecoder(bytes, {})->readMetadata(found), noErr);
    if (file)
        *file = bytes;
    return found;
}

struct TextCase {
    OSType fileType;
    std::vector<TextItem> written;
    std::vector<TextItem> expected; // what the format has room for
};

class TextItems : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextItems, SurviveTheFile)
{
    EncodeOptions options;
    options.metadata.texts = GetParam().written;
    EXPECT_EQ(readBack(GetParam().fileType, options).texts, GetParam().expected);
}

const std::vector<TextItem> kTexts = {{kUserDataTextFullName, "Lake"},
                                      {kUserDataTextComment, "Caf\xC3\xA9 by the \xE2\x98\x95 lake"},
                                      {kUserDataTextCopyright, "(c) 2024 Brenvik"}};

INSTANTIATE_TEST_SUITE_P(
    Formats, TextItems,
    ::testing::Values(TextCase{kQTFileTypePNG, kTexts, kTexts},
                      TextCase{kQTFileTypeTIFF, kTexts, {kTexts[0], kTexts[2]}},
                      TextCase{kQTFileTypeJPEG, kTexts, {kTexts[1]}},
                      TextCase{kQTFileTypeGIF, kTexts, {kTexts[1]}}));

TEST(ColorProfile, SurvivesEveryFormatThatHoldsOne)
{
    // 70000 bytes: more than one JPEG APP2 segment.
    const std::vector<uint8_t> profile = tinyIccProfile(70000);
    for (OSType type : {kQTFileTypePNG, kQTFileTypeJPEG, kQTFileTypeTIFF, kQTFileTypeQuickTimeImage}) {
        EncodeOptions options;
        options.metadata.iccProfile = profile;
        EXPECT_EQ(readBack(type, options).iccProfile, profile) << std::hex << type;
    }
}

TEST(ColorProfile, PngRefusesBytesThatAreNoProfile)
{
    const PixelImage image = qttest::gradientImage(8, 8, false);
    EncodeOptions options;
    options.metadata.iccProfile = {1, 2, 3};
    std::vector<uint8_t> bytes;
    EXPECT_EQ(formatForFileType(kQTFileTypePNG)->makeEncoder()->encode(image.view(), options, bytes, nullptr), paramErr);
    EXPECT_TRUE(bytes.empty());
}

// The payload of the first APP1 segment of a JPEG.
std::vector<uint8_t> app1Of(const std::vector<uint8_t>& jpeg)
{
    for (std::size_t i = 2; i + 4 < jpeg.size();) {
        if (jpeg[i] != 0xFF)
            break;
        const std::size_t length = std::size_t(jpeg[i + 2] << 8 | jpeg[i + 3]);
        if (jpeg[i + 1] == 0xE1)
            return {jpeg.begin() + long(i + 4), jpeg.begin() + long(i + 2 + length)};
        i += 2 + length;
    }
    return {};
}

// IFD1 of the block: the thumbnail's offset (tag 513) and length (514), read by hand from the
// big-endian TIFF structure.
bool thumbnailOf(const std::vector<uint8_t>& payload, std::span<const uint8_t>& out)
{
    const std::span<const uint8_t> tiff(payload.data() + 6, payload.size() - 6);
    auto u16 = [&](std::size_t at) { return uint16_t(tiff[at] << 8 | tiff[at + 1]); };
    const uint32_t ifd0 = getU32BE(&tiff[4]);
    const uint32_t ifd1 = getU32BE(&tiff[ifd0 + 2 + u16(ifd0) * 12u]);
    if (ifd1 == 0)
        return false;
    uint32_t offset = 0, length = 0;
    for (uint16_t i = 0; i < u16(ifd1); ++i) {
        const std::size_t entry = ifd1 + 2 + i * 12u;
        if (u16(entry) == 513)
            offset = getU32BE(&tiff[entry + 8]);
        if (u16(entry) == 514)
            length = getU32BE(&tiff[entry + 8]);
    }
    if (offset == 0 || uint64_t(offset) + length > tiff.size())
        return false;
    out = tiff.subspan(offset, length);
    return true;
}

// ImageMagick reads the same block in the interoperation tests.
TEST(Exif, JpegCarriesABlockWithAThumbnail)
{
    EncodeOptions options;
    options.exif = {true, true, 40, 30};
    options.metadata.texts = {{kUserDataTextDescription, "A lake"}, {kUserDataTextSoftware, "Brenvik"}};
    std::vector<uint8_t> jpeg;
    const Metadata found = readBack(kQTFileTypeJPEG, options, &jpeg);
    EXPECT_EQ(found.texts, options.metadata.texts);
    const std::vector<uint8_t> payload = app1Of(jpeg);
    ASSERT_TRUE(isExifPayload(payload));
    ASSERT_LE(payload.size(), kMaxApp1Payload);
    std::span<const uint8_t> thumbnail;
    ASSERT_TRUE(thumbnailOf(payload, thumbnail));
    JpegDecoder decoder(thumbnail, {});
    const Result<ImageInfo> info = decoder.info(0);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->width, 40);
    EXPECT_EQ(info->height, 26);
}

// A thumbnail that would not fit in one APP1 segment is made smaller until it does.
TEST(Exif, LargeThumbnailStillFits)
{
    const PixelImage image = qttest::gradientImage(900, 700, false);
    EncodeOptions options;
    options.exif = {true, true, 900, 700};
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(formatForFileType(kQTFileTypeJPEG)->makeEncoder()->encode(image.view(), options, jpeg, nullptr), noErr);
    const std::vector<uint8_t> payload = app1Of(jpeg);
    ASSERT_LE(payload.size(), kMaxApp1Payload);
    std::span<const uint8_t> thumbnail;
    EXPECT_TRUE(thumbnailOf(payload, thumbnail));
}

TEST(Exif, TextTagsAreReadBackAsMetadata)
{
    EncodeOptions options;
    options.exif.enabled = true;
    options.metadata.texts = {{kUserDataTextAuthor, "Ann"}, {kUserDataTextCopyright, "Ann 2024"}};
    const Metadata found = readBack(kQTFileTypeJPEG, options);
    EXPECT_EQ(found.texts, options.metadata.texts);
}

TEST(Exif, WithoutEitherFlagNoBlock)
{
    std::vector<uint8_t> jpeg;
    readBack(kQTFileTypeJPEG, {}, &jpeg);
    EXPECT_TRUE(app1Of(jpeg).empty());
}

} // namespace
