// Text items, colour profiles and the EXIF block: written by the encoders, read back by the
// decoders.
#include "ByteReader.h"
#include "ExifBlock.h"
#include "FormatTable.h"
#include "ImageReading.h"
#include "JpegDecoder.h"
#include "TestImages.h"

#include "QuickTime/Movies.h"
#include "QuickTime/QuickTimeComponents.h"

#include <gtest/gtest.h>

#include <cstring>

#include <zlib.h>

using namespace qtime;

namespace {

// The smallest profile libpng accepts: a 128-byte header for an RGB display, no tags.
std::vector<uint8_t> tinyIccProfile(std::size_t padding = 0)
{
    // The vector holds 132 bytes of header and tag count, plus `padding` more, all zero until set.
    // With padding 1000 it is 1132 bytes, and that total goes into the size field at offset 0, so
    // the header always states the vector's own length.
    std::vector<uint8_t> p(132 + padding, 0);
    // Every field is written big-endian through setU32BE. Offsets 12, 16, 20 and 36 take
    // four-character codes.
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
    // Each padding byte is i * 7 truncated to a byte, so offset 132 gives 156 and offset 133 gives
    // 163. The tail is therefore not all zeros, and a reader that drops or zeroes it fails the
    // comparison.
    for (std::size_t i = 132; i < p.size(); ++i)
        p[i] = uint8_t(i * 7);
    return p;
}

// Encodes a 48 by 32 gradient in the format of `fileType` with `options`, then reads the metadata
// back from those same bytes. A failing encode or read is recorded with EXPECT and the test goes
// on with whatever was found. When `file` is given, the encoded bytes are copied out for tests
// that look inside them.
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

// Each row names a format, the text items handed to its encoder, and the items its decoder must
// return, in order.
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

// The comment item holds bytes beyond ASCII, so the round trip also checks that multi-byte UTF-8
// text comes back byte for byte.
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
    // Each of the four formats gets the same 70132-byte profile. GIF is not in the list, and
    // streaming the type in hex names the failing format.
    for (OSType type : {kQTFileTypePNG, kQTFileTypeJPEG, kQTFileTypeTIFF, kQTFileTypeQuickTimeImage}) {
        EncodeOptions options;
        options.metadata.iccProfile = profile;
        EXPECT_EQ(readBack(type, options).iccProfile, profile) << std::hex << type;
    }
}

// Deflates with zlib at level 9 into a buffer of compressBound bytes, then trims it to the length
// compress2 reports. The result is a complete zlib stream with its header and checksum.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> stream(size);
    EXPECT_EQ(compress2(stream.data(), &size, bytes.data(), uLong(bytes.size()), 9), Z_OK);
    stream.resize(size);
    return stream;
}

// A PNG of our encoder with a text item, and an iCCP chunk after its header that holds `stream`.
std::vector<uint8_t> pngWithProfileStream(const std::vector<uint8_t>& stream)
{
    EncodeOptions options;
    options.metadata.texts = {{kUserDataTextFullName, "Lake"}};
    std::vector<uint8_t> png;
    EXPECT_EQ(formatForFileType(kQTFileTypePNG)
                  ->makeEncoder()
                  ->encode(qttest::gradientImage(8, 8, false).view(), options, png, nullptr),
              noErr);
    // Eight bytes of length and type come first. The length counts only the data: three bytes of
    // name, terminator and method, plus the stream, so a 500-byte stream gives 503.
    std::vector<uint8_t> chunk(8);
    setU32BE(&chunk[0], uint32_t(3 + stream.size()));
    setU32BE(&chunk[4], fourCC("iCCP"));
    chunk.insert(chunk.end(), {'x', 0, 0}); // name, its end, deflate
    chunk.insert(chunk.end(), stream.begin(), stream.end());
    chunk.resize(chunk.size() + 4);
    // The CRC covers the type and the data, from offset 4 up to the four bytes just added for it,
    // and leaves out the length field.
    setU32BE(&chunk[chunk.size() - 4], uint32_t(crc32(0, &chunk[4], uInt(chunk.size() - 8))));
    // 8 signature bytes, plus the IHDR chunk of 4 length, 4 type, 13 data and 4 CRC bytes, make
    // 33. Inserting there puts iCCP directly after IHDR, before every chunk the encoder wrote.
    constexpr std::size_t kAfterHeader = 8 + 25;
    png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return png;
}

// A profile is kept only when it inflates, within 4 MiB, to a profile of the length its header
// gives; otherwise it is left out, and the image and its text still read.
TEST(ColorProfile, PngLeavesOutWhatIsNoProfile)
{
    // 4 MiB is 4194304 bytes. atTheBound has 132 + (kBound - 132) bytes, exactly the bound, while
    // padding kBound - 131 gives one byte more.
    constexpr std::size_t kBound = 4u << 20;
    const std::vector<uint8_t> good = tinyIccProfile(1000);
    const std::vector<uint8_t> atTheBound = tinyIccProfile(kBound - 132);
    // Same bytes as `good`, but its size field claims 1131 where 1132 bytes follow.
    std::vector<uint8_t> longerThanItSays = good;
    setU32BE(&longerThanItSays[0], uint32_t(good.size() - 1));
    std::vector<uint8_t> cut = deflated(good);
    // Half a deflate stream: it neither ends nor carries its checksum.
    cut.resize(cut.size() / 2);
    // 100 bytes whose size field says 100, fewer than the 128 bytes of any profile header.
    std::vector<uint8_t> tooShort(100, 0);
    setU32BE(&tooShort[0], 100);
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        std::vector<uint8_t> profile; // what is read back: empty for none
    };
    // The 16 and 20 MiB runs of zeros deflate to small streams that inflate far past the 4 MiB
    // bound. Like every bad case, each is expected to yield no profile at all.
    const Case cases[] = {
        {"a good profile", deflated(good), good},
        {"a profile at the bound", deflated(atTheBound), atTheBound},
        {"a profile over the bound", deflated(tinyIccProfile(kBound - 131)), {}},
        {"16 MiB of zeros", deflated(std::vector<uint8_t>(16u << 20, 0)), {}},
        {"zeros beyond every limit", deflated(std::vector<uint8_t>(20u << 20, 0)), {}},
        {"a stream cut short", cut, {}},
        {"no zlib stream", {1, 2, 3, 4, 5, 6, 7, 8}, {}},
        {"shorter than a profile's header", deflated(tooShort), {}},
        {"longer than its header says", deflated(longerThanItSays), {}},
    };
    // In each case the metadata read must succeed, give the profile or nothing, and still return
    // the one text item. A full read through readEverything must also return noErr, so a refused
    // profile never fails the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> png = pngWithProfileStream(c.stream);
        Metadata found;
        EXPECT_EQ(formatForFileType(kQTFileTypePNG)->makeDecoder(png, {})->readMetadata(found), noErr);
        EXPECT_EQ(found.iccProfile, c.profile);
        EXPECT_EQ(found.texts, (std::vector<TextItem>{{kUserDataTextFullName, "Lake"}}));
        EXPECT_EQ(readEverything(*formatForFileType(kQTFileTypePNG), png, {}), noErr);
    }
}

TEST(ColorProfile, PngRefusesBytesThatAreNoProfile)
{
    const PixelImage image = qttest::gradientImage(8, 8, false);
    EncodeOptions options;
    // Three bytes cannot hold a profile header. The encoder must answer paramErr and write nothing
    // at all.
    options.metadata.iccProfile = {1, 2, 3};
    std::vector<uint8_t> bytes;
    EXPECT_EQ(formatForFileType(kQTFileTypePNG)->makeEncoder()->encode(image.view(), options, bytes, nullptr), paramErr);
    EXPECT_TRUE(bytes.empty());
}

// The payload of the first APP1 segment of a JPEG.
std::vector<uint8_t> app1Of(const std::vector<uint8_t>& jpeg)
{
    // Starts after the two-byte SOI marker and walks one segment at a time. The walk stops at the
    // first byte that is not 0xFF, and an empty result means no APP1 was found before it.
    for (std::size_t i = 2; i + 4 < jpeg.size();) {
        if (jpeg[i] != 0xFF)
            break;
        // The big-endian length counts its own two bytes but not the marker. A segment at offset 2
        // with length 16 gives payload bytes 6 to 19, 14 bytes, with the next marker at 20.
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
    // The payload begins with the six bytes of the EXIF signature. Offsets inside the block count
    // from the TIFF header that follows them.
    const std::span<const uint8_t> tiff(payload.data() + 6, payload.size() - 6);
    auto u16 = [&](std::size_t at) { return uint16_t(tiff[at] << 8 | tiff[at + 1]); };
    const uint32_t ifd0 = getU32BE(&tiff[4]);
    // IFD0 is a 2-byte entry count and 12 bytes per entry, followed by the 4-byte offset of the
    // next directory, IFD1. With IFD0 at 8 and 5 entries, that offset is read at 70.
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
    // A missing offset, or bytes that run past the block, count as no thumbnail. The sum is done
    // in 64 bits so a huge offset cannot wrap round below the size.
    if (offset == 0 || uint64_t(offset) + length > tiff.size())
        return false;
    out = tiff.subspan(offset, length);
    return true;
}

// ImageMagick reads the same block in the interoperation tests.
TEST(Exif, JpegCarriesABlockWithAThumbnail)
{
    EncodeOptions options;
    // The 40 by 30 pair bounds the thumbnail. The 48 by 32 image scaled to width 40 would be 26.67
    // high, and the checks below expect 40 by 26.
    options.exif = {true, true, 40, 30};
    options.metadata.texts = {{kUserDataTextDescription, "A lake"}, {kUserDataTextSoftware, "Brenvik"}};
    std::vector<uint8_t> jpeg;
    const Metadata found = readBack(kQTFileTypeJPEG, options, &jpeg);
    // The description and software items come back exactly as written.
    EXPECT_EQ(found.texts, options.metadata.texts);
    const std::vector<uint8_t> payload = app1Of(jpeg);
    ASSERT_TRUE(isExifPayload(payload));
    ASSERT_LE(payload.size(), kMaxApp1Payload);
    std::span<const uint8_t> thumbnail;
    ASSERT_TRUE(thumbnailOf(payload, thumbnail));
    // The bytes IFD1 points to must decode as a JPEG of their own.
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
    // The bounds are as large as the 900 by 700 image itself, asking for a thumbnail the size of
    // the picture.
    options.exif = {true, true, 900, 700};
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(formatForFileType(kQTFileTypeJPEG)->makeEncoder()->encode(image.view(), options, jpeg, nullptr), noErr);
    const std::vector<uint8_t> payload = app1Of(jpeg);
    ASSERT_LE(payload.size(), kMaxApp1Payload);
    std::span<const uint8_t> thumbnail;
    // After shrinking, IFD1 still holds a thumbnail.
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
    // Default options set neither flag. The metadata is discarded, and only the bytes are searched
    // for an APP1 segment.
    readBack(kQTFileTypeJPEG, {}, &jpeg);
    EXPECT_TRUE(app1Of(jpeg).empty());
}

} // namespace
