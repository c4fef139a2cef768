// The five global methods and MemoryBlock.GetPictureKWB, through the bindings a host makes.
#include "PictureTestKit.h"

#include "ByteReader.h"
#include "FormatTable.h"

#include "MemoryBlock.h"

#include <Carbon/MacMemory.h>
#include <QuickTime/QuickTime.h>

#include <gtest/gtest.h>

using namespace picturekit;
using qtime::PixelImage;

namespace {

// Fixture shared by the function tests; the helpers turn C strings into runtime strings for the
// length of one call and turn the result into a TakenString.
class PictureFunctions : public ::testing::Test {
protected:
    // The host is a function-local static, so the first test to run builds it and loads the
    // plug-ins; later tests reuse it.
    PictureHost& host = PictureHost::instance();

    // A null codec is passed on as a null runtime string rather than an empty one, so the
    // plug-in's own default is what gets tested; the TestString lives until the call has returned.
    TakenString toString(FrameworkObject picture, const char* codec, int32_t quality, int32_t depth)
    {
        if (!codec)
            return take(host.call<ToString>(kToString, picture, nullptr, quality, depth));
        TestString text(codec);
        return take(host.call<ToString>(kToString, picture, text.get(), quality, depth));
    }
    // Always asks for codecMaxQuality, so only the compressor name varies between tests.
    TakenString toFileString(FrameworkObject picture, const char* compressor)
    {
        if (!compressor)
            return take(host.call<ToFileString>(kToFileString, picture, nullptr, codecMaxQuality));
        TestString text(compressor);
        return take(host.call<ToFileString>(kToFileString, picture, text.get(), codecMaxQuality));
    }
};

// compare over the prefix length returns 0 only when the first bytes match; a shorter or empty
// result compares unequal, so a null result gives false instead of throwing.
bool startsWith(const std::string& bytes, std::string_view prefix)
{
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

// Brenvik's status icon: a 14 x 14, 32-bit picture with "tiff", 100 and 32.
TEST_F(PictureFunctions, StatusIconIsTiffThatLibtiffReads)
{
    const PixelImage icon = qttest::blockImage(14, 14, true);
    fw::Ref<fw::Picture> picture = pictureOf(icon);
    // Codec "tiff", quality 100 and depth 32 are the exact arguments the status icon uses.
    const TakenString tiff = toString(picture->handle(), "tiff", 100, 32);
    ASSERT_FALSE(tiff.isNull);
    EXPECT_EQ(tiff.encoding, uint32_t(kRuntimeEncodingRawBytes));
    // A TIFF file starts with "II*" for little-endian byte order or "MM" for big-endian, so either
    // header is accepted.
    EXPECT_TRUE(startsWith(tiff.bytes, "II*") || startsWith(tiff.bytes, "MM"));
    const PixelImage decoded = decodeTiffWithLibtiff(tiff.bytes);
    // A maximum channel difference of 0 means the TIFF round trip must be lossless.
    EXPECT_EQ(qttest::compare(decoded.view(), icon.view()).maxChannel, 0);
    // The encoder locks the picture while reading it and must unlock it before returning.
    EXPECT_EQ(picture->lockCount(), 0);
}

// Each refusal must return a null string, not an empty one, and must still leave the picture's
// lock count at zero.
TEST_F(PictureFunctions, PictureToStringRefusals)
{
    const PixelImage image = qttest::gradientImage(8, 8, false);
    fw::Ref<fw::Picture> pict = pictureFromPict(image);
    ASSERT_TRUE(pict);
    EXPECT_TRUE(toString(pict->handle(), "tiff", 100, 32).isNull) << "a picture made from a PICT";
    EXPECT_EQ(pict->lockCount(), 0);
    EXPECT_TRUE(toString(nullptr, "tiff", 100, 32).isNull);
    fw::Ref<fw::Picture> pixels = pictureOf(image);
    EXPECT_TRUE(toString(pixels->handle(), "zzzz", 100, 32).isNull) << "no such codec";
    // Depth 33 matches no pixel format, so the call refuses even though codec and quality are
    // valid.
    EXPECT_TRUE(toString(pixels->handle(), "tiff", 100, 33).isNull) << "no such depth";
    EXPECT_EQ(pixels->lockCount(), 0);
}

// Shows how codec text becomes a four-character code: null means "jpeg", longer text keeps only
// its first four characters, and shorter text is padded with spaces.
TEST_F(PictureFunctions, PictureToStringCodecNames)
{
    fw::Ref<fw::Picture> picture = pictureOf(qttest::gradientImage(8, 8, false));
    // FF D8 FF is the start of every JPEG stream, so this shows the null codec chose JPEG.
    EXPECT_TRUE(startsWith(toString(picture->handle(), nullptr, codecNormalQuality, 32).bytes, "\xFF\xD8\xFF"))
        << "a null codec is 'jpeg'";
    EXPECT_TRUE(startsWith(toString(picture->handle(), "png is short for", 100, 32).bytes, "\x89PNG"))
        << "the first four characters";
    // 8 x 8 pixels at depth 24 is 8 * 8 * 3 = 192 bytes, so the "raw " codec returns bare RGB with
    // no header at all.
    EXPECT_EQ(toString(picture->handle(), "raw", 100, 24).bytes.size(), 8u * 8u * 3u)
        << "'raw ' from three characters: uncompressed RGB";
}

// Exporters are chosen by file type ("PNGf", "PICT"), not by codec name, and unlike
// PictureToStringKWB each result is a complete file.
TEST_F(PictureFunctions, PictureToFileStringGivesWholeFiles)
{
    const PixelImage image = qttest::gradientImage(20, 10, true);
    fw::Ref<fw::Picture> picture = pictureOf(image);
    EXPECT_TRUE(startsWith(toFileString(picture->handle(), nullptr).bytes, "\xFF\xD8\xFF")) << "'JPEG' by default";
    const TakenString png = toFileString(picture->handle(), "PNGf");
    ASSERT_TRUE(startsWith(png.bytes, "\x89PNG\r\n\x1a\n"));
    const TakenString pict = toFileString(picture->handle(), "PICT");
    // A PICT file's 512-byte header is all zero, so the picture data starts after it.
    EXPECT_EQ(pict.bytes.substr(0, 512), std::string(512, '\0')) << "a PICT file begins with its header";
    EXPECT_TRUE(toFileString(picture->handle(), "jpeg").isNull) << "exporters are named by file type";
    fw::Ref<fw::Picture> fromPict = pictureFromPict(image);
    // A picture made from a PICT is refused here as well, just as PictureToStringKWB refuses it.
    EXPECT_TRUE(toFileString(fromPict->handle(), "PNGf").isNull);
}

// With no name and no MIME type, the importer has to recognise each format from its bytes alone.
TEST_F(PictureFunctions, StringToPictureReadsItBack)
{
    const PixelImage image = qttest::gradientImage(20, 10, true);
    // The hex type is printed on failure, so a failing format can be told apart from the others.
    for (uint32_t type : {0x504E4766u /*PNGf*/, 0x54494646u /*TIFF*/, 0x424D5066u /*BMPf*/, 0x71746966u /*qtif*/}) {
        TestString data(fileBytes(type, image), kRuntimeEncodingRawBytes);
        const PixelImage back = pixelsOf(host.call<FromString>(kFromString, data.get(), nullptr, nullptr));
        EXPECT_EQ(qttest::compare(back.view(), image.view()).maxChannel, 0) << std::hex << type;
    }
    TestString text("no picture here");
    TestString name("x.png");
    TestString mime("image/png");
    // A file name and MIME type that suggest PNG do not help when the bytes are not a picture; the
    // result is still null.
    EXPECT_EQ(host.call<FromString>(kFromString, text.get(), name.get(), mime.get()), nullptr);
    EXPECT_EQ(host.call<FromString>(kFromString, nullptr, nullptr, nullptr), nullptr);
}

// Same import path as StringtoPictureKWB, but the bytes come from a MemoryBlock, and the name
// "picture.gif" is the only hint given.
TEST_F(PictureFunctions, MemoryBlockReadsItsBytes)
{
    const PixelImage image = qttest::blockImage(12, 9, false);
    const std::string gif = fileBytes(0x47494666, image); // GIFf
    auto block = fw::MemoryBlock::create(int32_t(gif.size()));
    ASSERT_TRUE(block.ok());
    std::memcpy((*block)->data(), gif.data(), gif.size());
    TestString name("picture.gif");
    const PixelImage back = pixelsOf(host.call<FromMemoryBlock>(kFromMemoryBlock, (*block)->handle(), name.get(), nullptr));
    EXPECT_EQ(qttest::compare(back.view(), image.view()).maxChannel, 0);
}

// Here the importer is chosen by the given OSType alone, so the wrong type fails even on valid
// data.
TEST_F(PictureFunctions, StringToPictureByOSType)
{
    const PixelImage image = qttest::gradientImage(10, 10, false);
    TestString png(fileBytes(0x504E4766, image), kRuntimeEncodingRawBytes);
    TestString pngType("PNGf");
    TestString jpegType("JPEG");
    TestString empty("");
    EXPECT_EQ(qttest::compare(pixelsOf(host.call<FromStringByType>(kFromStringByType, png.get(), pngType.get())).view(),
                              image.view())
                  .maxChannel,
              0);
    EXPECT_EQ(host.call<FromStringByType>(kFromStringByType, png.get(), jpegType.get()), nullptr);
    // An empty type becomes four spaces (see StringToOSType), which matches no importer.
    EXPECT_EQ(host.call<FromStringByType>(kFromStringByType, png.get(), empty.get()), nullptr) << "four spaces";
    // A null type asks for subtype 0: the first importer, which reads PNG.
    EXPECT_NE(pixelsOf(host.call<FromStringByType>(kFromStringByType, png.get(), nullptr)).width(), 0);
}

TEST_F(PictureFunctions, QuickTimeIsPresent)
{
    // Only the low byte of the returned 32-bit value is compared, since a boolean result defines
    // just that byte.
    EXPECT_EQ(host.call<int32_t()>("QuickTimePresentKWB as boolean") & 0xFF, 1);
}

} // namespace
