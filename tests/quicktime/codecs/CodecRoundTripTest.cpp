// Every encoder's output read back by the decoder of the same format: lossless formats give
// the same pixels, JPEG stays within a stated tolerance.
#include "CodecTable.h"
#include "FormatTable.h"
#include "RawCodec.h"
#include "TestImages.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/QuickTimeComponents.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qtime;

namespace {

// Picks the test picture. The true flag to gradientImage and blockImage is what the Alpha and
// WithHoles kinds add.
enum class Kind { Gradient, GradientAlpha, Blocks, BlocksWithHoles, Grey };

PixelImage make(Kind kind, int width, int height)
{
    switch (kind) {
    case Kind::Gradient:
        return qttest::gradientImage(width, height, false);
    case Kind::GradientAlpha:
        return qttest::gradientImage(width, height, true);
    case Kind::Blocks:
        return qttest::blockImage(width, height, false);
    case Kind::BlocksWithHoles:
        return qttest::blockImage(width, height, true);
    case Kind::Grey:
        return qttest::greyImage(width, height);
    }
    // Reached only for a value outside the enum, and gives an empty image.
    return {};
}

// One case of the suite. A non-zero fileType goes through the format table, and zero goes through
// the codec table with codecType. compression holds a TIFF compression or, for the QuickTime Image
// rows, the codec to use.
struct RoundTrip {
    const char* name;
    OSType fileType; // a format of the table, or 0 for a codec
    OSType codecType;
    Kind kind;
    int depth;
    long compression;
    unsigned long interlace;
    uint32_t quality;
    int maxChannel; // 0: the same pixels
    // Upper bound on the mean channel difference between the decoded and expected pixels.
    double meanChannel;
};

// Makes googletest name the row in failure messages instead of dumping its bytes.
void PrintTo(const RoundTrip& row, std::ostream* out)
{
    *out << row.name;
}

class CodecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTrip, DecodesWhatItEncoded)
{
    const RoundTrip& row = GetParam();
    // A width and height of 67 × 41, neither a multiple of 2, 8 or 16.
    const PixelImage source = make(row.kind, 67, 41);
    EncodeOptions options;
    options.depth = row.depth;
    options.compressionMethod = row.compression;
    options.interlace = row.interlace;
    options.quality = row.quality;
    std::vector<uint8_t> bytes;
    std::unique_ptr<ImageDecoder> decoder;
    if (row.fileType != 0) {
        const FormatRow* format = formatForFileType(row.fileType);
        ASSERT_NE(format, nullptr);
        ASSERT_EQ(format->makeEncoder()->encode(source.view(), options, bytes, nullptr), noErr);
        // The encoded size must fit within the bound the encoder gives for the same size and
        // options, here asked of a fresh encoder.
        EXPECT_LE(bytes.size(), format->makeEncoder()->maxEncodedSize(67, 41, options));
        // Format detection on the output must point back at the same table row.
        EXPECT_EQ(formatForData(bytes), format);
        decoder = format->makeDecoder(bytes, {});
    } else {
        const CodecRow* codec = findCodec(row.codecType);
        ASSERT_NE(codec, nullptr);
        ASSERT_EQ(codec->makeEncoder()->encode(source.view(), options, bytes, nullptr), noErr);
        EXPECT_LE(bytes.size(), codec->makeEncoder()->maxEncodedSize(67, 41, options));
        // Bare codec data has no container to describe it, so the decoder gets the width, height
        // and depth that a description would carry; the depth comes from RawEncoder::depthFor for
        // the source and the requested depth.
        DescriptionFacts facts;
        facts.width = 67;
        facts.height = 41;
        facts.depth = RawEncoder::depthFor(source.view(), row.depth);
        decoder = codec->makeDecoder(bytes, facts, {});
    }
    const Result<ImageInfo> info = decoder->info(0);
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info->width, 67);
    EXPECT_EQ(info->height, 41);
    PixelImage decoded;
    ASSERT_EQ(decoder->decode(0, decoded, nullptr), noErr);
    // 24-bit output and JPEG, whether as a file or a codec, are compared against an opaque copy of
    // the source. The qtif_jpeg row encodes an opaque Gradient, so it needs no entry here.
    const bool dropsAlpha = row.depth == 24 || row.fileType == kQTFileTypeJPEG || row.codecType == kJPEGCodecType;
    const PixelImage opaque = qttest::opaqueCopy(source.view());
    const qttest::Difference d = qttest::compare(decoded.view(), dropsAlpha ? opaque.view() : source.view());
    // The channel bounds are checked only once both images have the same size.
    ASSERT_FALSE(d.sizeDiffers);
    EXPECT_LE(d.maxChannel, row.maxChannel);
    EXPECT_LE(d.meanChannel, row.meanChannel);
}

constexpr uint32_t kLossless = codecLosslessQuality;

// The last argument names each test after row.name. For example, jpeg_normal allows a channel to
// differ by 80 at most and by 6.0 on average, and codec_raw16 is the one raw row with a tolerance.
INSTANTIATE_TEST_SUITE_P(
    Formats, CodecRoundTrip,
    ::testing::Values(
        RoundTrip{"png_rgba", kQTFileTypePNG, 0, Kind::GradientAlpha, 0, 0, 0, codecNormalQuality, 0, 0},
        RoundTrip{"png_rgb", kQTFileTypePNG, 0, Kind::Gradient, 0, 0, 0, codecNormalQuality, 0, 0},
        RoundTrip{"png_rgb_of_alpha", kQTFileTypePNG, 0, Kind::GradientAlpha, 24, 0, 0, codecNormalQuality, 0, 0},
        RoundTrip{"png_grey", kQTFileTypePNG, 0, Kind::Grey, 40, 0, 0, codecNormalQuality, 0, 0},
        RoundTrip{"png_interlaced", kQTFileTypePNG, 0, Kind::GradientAlpha, 0, 0, 1, kLossless, 0, 0},
        RoundTrip{"jpeg_best", kQTFileTypeJPEG, 0, Kind::Gradient, 0, 0, 0, codecMaxQuality, 12, 1.5},
        RoundTrip{"jpeg_normal", kQTFileTypeJPEG, 0, Kind::Gradient, 0, 0, 0, codecNormalQuality, 80, 6.0},
        RoundTrip{"jpeg_progressive", kQTFileTypeJPEG, 0, Kind::Gradient, 0, 0, 1, codecMaxQuality, 12, 1.5},
        RoundTrip{"jpeg_grey", kQTFileTypeJPEG, 0, Kind::Grey, 40, 0, 0, codecMaxQuality, 12, 1.5},
        RoundTrip{"tiff_rgba", kQTFileTypeTIFF, 0, Kind::GradientAlpha, 0, 0, 0, codecNormalQuality, 0, 0},
        RoundTrip{"tiff_lzw", kQTFileTypeTIFF, 0, Kind::GradientAlpha, 0, kQTTIFFCompression_LZW, 0, 0, 0, 0},
        RoundTrip{"tiff_deflate", kQTFileTypeTIFF, 0, Kind::Gradient, 0, kQTTIFFCompression_Deflate, 0, 0, 0, 0},
        RoundTrip{"tiff_packbits", kQTFileTypeTIFF, 0, Kind::Blocks, 0, kQTTIFFCompression_PackBits, 0, 0, 0, 0},
        RoundTrip{"tiff_grey", kQTFileTypeTIFF, 0, Kind::Grey, 40, 0, 0, 0, 0, 0},
        RoundTrip{"gif_blocks", kQTFileTypeGIF, 0, Kind::Blocks, 0, 0, 0, 0, 0, 0},
        RoundTrip{"gif_holes", kQTFileTypeGIF, 0, Kind::BlocksWithHoles, 0, 0, 0, 0, 0, 0},
        RoundTrip{"gif_interlaced", kQTFileTypeGIF, 0, Kind::BlocksWithHoles, 0, 0, 1, 0, 0, 0},
        RoundTrip{"bmp_rgb", kQTFileTypeBMP, 0, Kind::Gradient, 0, 0, 0, 0, 0, 0},
        RoundTrip{"bmp_rgba", kQTFileTypeBMP, 0, Kind::GradientAlpha, 32, 0, 0, 0, 0, 0},
        RoundTrip{"bmp_palette", kQTFileTypeBMP, 0, Kind::Blocks, 8, 0, 0, 0, 0, 0},
        RoundTrip{"pict_rgba", kQTFileTypePICT, 0, Kind::GradientAlpha, 0, 0, 0, 0, 0, 0},
        RoundTrip{"pict_rgb", kQTFileTypePICT, 0, Kind::Gradient, 0, 0, 0, 0, 0, 0},
        RoundTrip{"qtif_png", kQTFileTypeQuickTimeImage, 0, Kind::GradientAlpha, 0, 0, 0, 0, 0, 0},
        RoundTrip{"qtif_raw", kQTFileTypeQuickTimeImage, 0, Kind::GradientAlpha, 32, kRawCodecType, 0, 0, 0, 0},
        RoundTrip{"qtif_jpeg", kQTFileTypeQuickTimeImage, 0, Kind::Gradient, 0, kJPEGCodecType, 0, codecMaxQuality, 12, 1.5},
        RoundTrip{"codec_raw32", 0, kRawCodecType, Kind::GradientAlpha, 32, 0, 0, 0, 0, 0},
        RoundTrip{"codec_raw24", 0, kRawCodecType, Kind::Gradient, 24, 0, 0, 0, 0, 0},
        RoundTrip{"codec_raw16", 0, kRawCodecType, Kind::Blocks, 16, 0, 0, 0, 7, 4},
        RoundTrip{"codec_raw40", 0, kRawCodecType, Kind::Grey, 40, 0, 0, 0, 0, 0},
        RoundTrip{"codec_tiff", 0, kTIFFCodecType, Kind::GradientAlpha, 0, 0, 0, 0, 0, 0},
        RoundTrip{"codec_gif", 0, kGIFCodecType, Kind::Blocks, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// More colours than a palette holds: median cut keeps the picture close.
TEST(CodecRoundTrip, GifOfManyColoursIsClose)
{
    const PixelImage source = qttest::gradientImage(64, 64, false);
    std::vector<uint8_t> bytes;
    const FormatRow* gif = formatForFileType(kQTFileTypeGIF);
    // Default options are used, and only the mean difference is bounded, since a palette cannot
    // hold every colour of the gradient.
    ASSERT_EQ(gif->makeEncoder()->encode(source.view(), {}, bytes, nullptr), noErr);
    PixelImage decoded;
    ASSERT_EQ(gif->makeDecoder(bytes, {})->decode(0, decoded, nullptr), noErr);
    EXPECT_LE(qttest::compare(decoded.view(), source.view()).meanChannel, 8.0);
}

} // namespace
