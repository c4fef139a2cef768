// The Image Compression Manager: worst-case sizes, compressing a GWorld's pixel map and
// decompressing it again, image description extensions and the codec list.
#include "ApiSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qttest;
using qtime::PixelImage;

namespace {

// tolerance is the largest channel difference allowed after a round trip.
struct CodecCase {
    OSType codec;
    int tolerance;
};

// Prints the codec in hex so gtest's parameter output is readable.
void PrintTo(const CodecCase& row, std::ostream* out)
{
    *out << std::hex << row.codec;
}

class Compression : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Compression, DecompressesWhatItCompressed)
{
    // GIF takes the block image while the other codecs take the translucent gradient.
    const PixelImage image = GetParam().codec == kGIFCodecType ? blockImage(30, 20, true) : gradientImage(30, 20, true);
    World source(gworldOf(image.view()));
    PixMapHandle pixels = GetGWorldPixMap(source.get());
    Rect bounds{};
    GetPixBounds(pixels, &bounds);
    long worst = 0;
    // The worst-case size at depth 32 and maximum quality sizes the output buffer, and the test
    // then checks that the real dataSize never exceeds it.
    ASSERT_EQ(GetMaxCompressionSize(pixels, &bounds, 32, codecMaxQuality, GetParam().codec, anyCodec, &worst), noErr);
    Ptr data = NewPtrClear(worst);
    OwnedHandle desc(NewHandle(0));
    auto descHandle = reinterpret_cast<ImageDescriptionHandle>(desc.get());
    ASSERT_EQ(CompressImage(pixels, &bounds, codecMaxQuality, GetParam().codec, descHandle, data), noErr);
    // A description with no extensions is exactly kImageDescriptionSize long.
    ASSERT_EQ(GetHandleSize(desc.get()), kImageDescriptionSize);
    EXPECT_EQ((*descHandle)->cType, GetParam().codec);
    EXPECT_EQ((*descHandle)->width, 30);
    EXPECT_GT((*descHandle)->dataSize, 0);
    EXPECT_LE((*descHandle)->dataSize, worst);
    // dataSize stands at byte 44, in the machine's byte order.
    int32_t at44 = 0;
    std::memcpy(&at44, *desc.get() + 44, 4);
    EXPECT_EQ(at44, (*descHandle)->dataSize);

    // The target starts as an opaque gradient, so the comparison only passes if DecompressImage
    // with srcCopy replaces every pixel.
    World target(gworldOf(gradientImage(30, 20, false).view()));
    ASSERT_EQ(DecompressImage(data, descHandle, GetGWorldPixMap(target.get()), nullptr, nullptr, srcCopy, nullptr), noErr);
    const PixelImage opaque = opaqueCopy(image.view());
    // JPEG keeps no alpha, so it is compared against an opaque copy of the source.
    const qtime::PixelView& expected = GetParam().codec == kJPEGCodecType ? opaque.view() : image.view();
    EXPECT_LE(compare(pixelsOf(target.get()).view(), expected).maxChannel, GetParam().tolerance);
    DisposePtr(data);
}

INSTANTIATE_TEST_SUITE_P(Codecs, Compression,
                         ::testing::Values(CodecCase{kRawCodecType, 0}, CodecCase{kPNGCodecType, 0},
                                           CodecCase{kTIFFCodecType, 0}, CodecCase{kGIFCodecType, 0},
                                           CodecCase{kJPEGCodecType, 12}));

// A 16-bit source compressed as PNG at depth 0 is described as 24-bit. Decoding the PNG with the
// library's own decoder shows that the painted red reaches the data.
TEST(Compression, SixteenBitSourceIsWidened)
{
    const Rect bounds = {0, 0, 4, 4};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 16, &bounds, nullptr, nullptr, 0), noErr);
    World owned(world);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    // The current port and device are saved so ForeColor and PaintRect draw into the new world,
    // and are restored afterwards.
    GetGWorld(&port, &device);
    SetGWorld(world, nullptr);
    ForeColor(redColor);
    PaintRect(&bounds);
    SetGWorld(port, device);
    long worst = 0;
    PixMapHandle pixels = GetGWorldPixMap(world);
    ASSERT_EQ(GetMaxCompressionSize(pixels, &bounds, 0, codecNormalQuality, kPNGCodecType, anyCodec, &worst), noErr);
    std::vector<char> data(static_cast<std::size_t>(worst));
    OwnedHandle desc(NewHandle(0));
    auto descHandle = reinterpret_cast<ImageDescriptionHandle>(desc.get());
    ASSERT_EQ(CompressImage(pixels, &bounds, codecNormalQuality, kPNGCodecType, descHandle, data.data()), noErr);
    EXPECT_EQ((*descHandle)->depth, 24);
    PixelImage decoded;
    const std::span<const uint8_t> png(reinterpret_cast<uint8_t*>(data.data()), std::size_t((*descHandle)->dataSize));
    ASSERT_EQ(qtime::formatForFileType(kQTFileTypePNG)->makeDecoder(png, {})->decode(0, decoded, nullptr), noErr);
    EXPECT_EQ(qtime::getU32BE(decoded.row(2) + 8), 0xFFFF0000u);
}

// The refusals are: an unknown codec type, a pointer that is not a codec component, depth 33, and
// bounds one row past the 8 x 8 pixel map. Each is refused before any size is computed.
TEST(Compression, Refusals)
{
    World world(gworldOf(gradientImage(8, 8, false).view()));
    PixMapHandle pixels = GetGWorldPixMap(world.get());
    const Rect bounds = {0, 0, 8, 8};
    const Rect outside = {0, 0, 9, 8};
    long size = 0;
    EXPECT_EQ(GetMaxCompressionSize(pixels, &bounds, 32, 0, fourCC("zzzz"), anyCodec, &size), noCodecErr);
    EXPECT_EQ(GetMaxCompressionSize(pixels, &bounds, 32, 0, kPNGCodecType,
                                    reinterpret_cast<CodecComponent>(&size), &size), noCodecErr);
    EXPECT_EQ(GetMaxCompressionSize(pixels, &bounds, 33, 0, kPNGCodecType, anyCodec, &size), paramErr);
    EXPECT_EQ(GetMaxCompressionSize(pixels, &outside, 32, 0, kPNGCodecType, anyCodec, &size), paramErr);
    // A Memory Manager buffer smaller than the data is never overrun.
    Ptr small = NewPtr(16);
    OwnedHandle desc(NewHandle(0));
    EXPECT_EQ(CompressImage(pixels, &bounds, 0, kRawCodecType, reinterpret_cast<ImageDescriptionHandle>(desc.get()),
                            small),
              codecSizeErr);
    DisposePtr(small);
}

TEST(Compression, CodecList)
{
    CodecNameSpecListPtr list = nullptr;
    // Passing 1 asks for every codec. The list is allocated by the call and must be given back
    // with DisposeCodecNameList.
    ASSERT_EQ(GetCodecNameList(&list, 1), noErr);
    std::vector<OSType> types;
    for (short i = 0; i < list->count; ++i) {
        types.push_back(list->list[i].cType);
        EXPECT_GT(list->list[i].typeName[0], 0);
    }
    DisposeCodecNameList(list);
    for (OSType wanted : {kTIFFCodecType, kPNGCodecType, kJPEGCodecType, kRawCodecType})
        EXPECT_NE(std::find(types.begin(), types.end(), wanted), types.end());
}

// Each extension adds its data plus 8 bytes: 4 + 8 = 12 for the first and 2 + 8 = 10 for each of
// the other two. Indexes count from 1 within one type, so once the first colour-space entry is
// removed, the second one becomes index 1 and there is no index 2.
TEST(DescriptionExtensions, AddFindCountRemove)
{
    OwnedHandle desc(NewHandleClear(kImageDescriptionSize));
    auto d = reinterpret_cast<ImageDescriptionHandle>(desc.get());
    (*d)->idSize = kImageDescriptionSize;
    OwnedHandle first = handleOf(std::vector<uint8_t>{'R', 'G', 'B', 'A'});
    OwnedHandle second = handleOf(std::vector<uint8_t>{1, 2});
    ASSERT_EQ(AddImageDescriptionExtension(d, first.get(), kColorSpaceImageDescriptionExtension), noErr);
    ASSERT_EQ(AddImageDescriptionExtension(d, second.get(), fourCC("gama")), noErr);
    ASSERT_EQ(AddImageDescriptionExtension(d, second.get(), kColorSpaceImageDescriptionExtension), noErr);
    EXPECT_EQ((*d)->idSize, kImageDescriptionSize + 12 + 10 + 10);
    long count = 0;
    CountImageDescriptionExtensionType(d, kColorSpaceImageDescriptionExtension, &count);
    EXPECT_EQ(count, 2);
    Handle found = nullptr;
    ASSERT_EQ(GetImageDescriptionExtension(d, &found, kColorSpaceImageDescriptionExtension, 2), noErr);
    EXPECT_EQ(bytesOf(found), (std::vector<uint8_t>{1, 2}));
    DisposeHandle(found);
    ASSERT_EQ(RemoveImageDescriptionExtension(d, kColorSpaceImageDescriptionExtension, 1), noErr);
    ASSERT_EQ(GetImageDescriptionExtension(d, &found, kColorSpaceImageDescriptionExtension, 1), noErr);
    EXPECT_EQ(bytesOf(found), (std::vector<uint8_t>{1, 2}));
    DisposeHandle(found);
    EXPECT_EQ(GetImageDescriptionExtension(d, &found, kColorSpaceImageDescriptionExtension, 2),
              codecExtensionNotFoundErr);
}

// Three damaged descriptions: an idSize larger than the handle, an atom that declares a size of 4,
// and a handle too short to hold a description.
TEST(DescriptionExtensions, DamagedDescriptionsAreRefused)
{
    OwnedHandle desc(NewHandleClear(kImageDescriptionSize + 8));
    auto d = reinterpret_cast<ImageDescriptionHandle>(desc.get());
    Handle found = nullptr;
    (*d)->idSize = kImageDescriptionSize + 100; // beyond the handle
    EXPECT_EQ(GetImageDescriptionExtension(d, &found, fourCC("cspc"), 1), badImageDescription);
    (*d)->idSize = kImageDescriptionSize + 8;
    qtime::setU32BE(reinterpret_cast<uint8_t*>(*desc.get()) + kImageDescriptionSize, 4); // atom smaller than its header
    EXPECT_EQ(GetImageDescriptionExtension(d, &found, fourCC("cspc"), 1), badImageDescription);
    OwnedHandle tiny(NewHandleClear(10));
    EXPECT_EQ(GetImageDescriptionExtension(reinterpret_cast<ImageDescriptionHandle>(tiny.get()), &found,
                                           fourCC("cspc"), 1),
              badImageDescription);
}

} // namespace
