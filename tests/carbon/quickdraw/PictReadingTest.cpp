// Reading pictures from outside: the pixel opcodes we decode, the opcodes we skip, and a table
// of malformed pictures, each refused with its own error.
#include "PackBits.h"
#include "PictReader.h"
#include "QuickDrawTestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace qdtest;
using qd::PictError;

namespace
{

const Rect kRow{0, 0, 1, 4};

class NullCanvas final : public qd::PictCanvas
{
public:
    void setClip(const qd::Region*) override {}
    void fillRect(const Rect&, const RGBColor&) override { ++fills; }
    void beginBits(const qd::PictBits&) override {}
    bool wantsRow(int) const override { return true; }
    void bitsRow(int, const uint32_t*) override {}
    void endBits() override {}
    int fills = 0;
};

std::vector<uint32_t> play(const PictBuilder& picture, OSErr& error, const Rect& frame = kRow)
{
    World target(frame.right, frame.bottom);
    PicHandle handle = picture.handle();
    {
        CurrentPort current(target);
        DrawPicture(handle, &frame);
        error = QDError();
    }
    KillPicture(handle);
    return target.pixels();
}

struct DecodeCase {
    std::string name;
    PictBuilder picture;
    std::vector<uint32_t> expected;
    Rect frame = kRow;
};

class PictDecoding : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(PictDecoding, DrawsThePixels)
{
    OSErr error = -1;
    EXPECT_EQ(play(GetParam().picture, error, GetParam().frame), GetParam().expected);
    EXPECT_EQ(error, noErr);
}

const std::vector<uint32_t> kArgb = {0xFF112233, 0x80445566, 0xFF778899, 0x00AABBCC};

PictBuilder bitsRecordTail(PictBuilder b)
{
    return b.rect(kRow).rect(kRow).u16(srcCopy);
}

// An 8-bit PackBitsRect header for one row: value 5 red, 9 blue.
PictBuilder indexedRow(const Rect& frame)
{
    PictBuilder b(frame);
    b.u16(0x0098).pixMap(0x8000 | frame.right, frame, 0, 8, 1);
    b.u32(0).u16(0).u16(1).u16(5).u16(0xFFFF).u16(0).u16(0).u16(9).u16(0).u16(0).u16(0xFFFF);
    return b.rect(frame).rect(frame).u16(srcCopy);
}

std::vector<DecodeCase> decodeCases()
{
    std::vector<DecodeCase> cases;
    cases.push_back({"Direct32Unpacked",
                     PictBuilder(kRow)
                         .directBits(kRow, 16, 1, 32, 4)
                         .bytes({0xFF, 0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF, 0x77, 0x88,
                                 0x99, 0x00, 0xAA, 0xBB, 0xCC})
                         .end(),
                     kArgb});
    cases.push_back(
        {"Direct32ThreeBytesAPixel",
         PictBuilder(kRow)
             .directBits(kRow, 16, 2, 32, 3)
             .bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC})
             .end(),
         {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}});
    cases.push_back({"Direct32ComponentPlanes",
                     PictBuilder(kRow)
                         .directBits(kRow, 16, 4, 32, 4)
                         .bytes({17, 15, 0xFF, 0x80, 0xFF, 0x00, 0x11, 0x44, 0x77, 0xAA, 0x22, 0x55,
                                 0x88, 0xBB, 0x33, 0x66, 0x99, 0xCC})
                         .end(),
                     kArgb});
    cases.push_back({"Direct16PackedWords",
                     PictBuilder(kRow)
                         .directBits(kRow, 8, 0, 16, 3)
                         .bytes({8, 0xFF, 0x7C, 0x00, 0x01, 0x03, 0xE0, 0x00, 0x1F})
                         .end(),
                     {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}});
    // 250 row bytes are the most that still take a one-byte count.
    const Rect wideRow{0, 0, 1, 125};
    cases.push_back(
        {"Direct16OneByteCountAt250RowBytes",
         PictBuilder(wideRow).directBits(wideRow, 250, 3, 16, 3).bytes({3, 0x84, 0x7C, 0x00}).end(),
         std::vector<uint32_t>(125, 0xFFFF0000), wideRow});
    // Some converters pack rows below 8 row bytes too, and size counts by the unpacked row;
    // where the published coding does not fit the bytes, theirs is tried.
    const Rect column{0, 0, 2, 1};
    cases.push_back({"PackedBelowEightRowBytes",
                     PictBuilder(column)
                         .directBits(column, 4, 4, 32, 3)
                         .bytes({4, 2, 0xE3, 0xBB, 0x80, 4, 2, 0x01, 0x02, 0x03})
                         .end(),
                     {0xFFE3BB80, 0xFF010203},
                     column});
    const Rect row201{0, 0, 1, 201};
    const Rect row220{0, 0, 1, 220};
    cases.push_back({"WordCountsByUnpackedLength",
                     indexedRow(row201).u16(4).bytes({0x81, 5, 0xB8, 5}).end(),
                     std::vector<uint32_t>(201, 0xFFFF0000), row201});
    cases.push_back({"PublishedByteCountsWhereBothCouldApply",
                     indexedRow(row220).u8(4).bytes({0x81, 5, 0xA5, 9}).end(),
                     [] {
                         std::vector<uint32_t> v(128, 0xFFFF0000);
                         v.resize(220, 0xFF0000FF);
                         return v;
                     }(),
                     row220});
    // Rows wider than 0x3FFF bytes, their row bytes run into bit 14 (0x8000 | 16400).
    const Rect wide{0, 0, 1, 4100};
    std::vector<uint8_t> planes(4100, 0x11);
    planes.resize(8200, 0x22);
    planes.resize(12300, 0x33);
    std::vector<uint8_t> packedPlanes;
    qd::PackBits::pack(planes, packedPlanes);
    PictBuilder wideRows = PictBuilder(wide).directBits(wide, 16400, 4, 32, 3);
    wideRows.u16(int(packedPlanes.size()));
    for (uint8_t b : packedPlanes)
        wideRows.u8(b);
    cases.push_back(
        {"RowBytesIntoBitFourteen", wideRows.end(), std::vector<uint32_t>(4100, 0xFF112233), wide});
    PictBuilder indexed8(kRow);
    indexed8.u16(0x0098).pixMap(0x8000 | 8, kRow, 0, 8, 1);
    indexed8.u32(0).u16(0).u16(1).u16(5).u16(0xFFFF).u16(0).u16(0).u16(9).u16(0).u16(0).u16(0xFFFF);
    cases.push_back({"Indexed8WithColorTable",
                     bitsRecordTail(indexed8).bytes({9, 7, 5, 9, 5, 7, 0, 0, 0, 0}).end(),
                     {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF000000}});
    PictBuilder indexed4(kRow);
    indexed4.u16(0x0098).pixMap(0x8000 | 2, kRow, 0, 4, 1);
    indexed4.u32(0)
        .u16(0x8000)
        .u16(1)
        .u16(0)
        .u16(0)
        .u16(0xFFFF)
        .u16(0xFFFF)
        .u16(0)
        .u16(0xFFFF)
        .u16(0)
        .u16(0xFFFF);
    cases.push_back({"Indexed4ByPosition",
                     bitsRecordTail(indexed4).bytes({0x01, 0x10}).end(),
                     {0xFF00FFFF, 0xFFFF00FF, 0xFFFF00FF, 0xFF00FFFF}});
    PictBuilder oneBit(kRow);
    oneBit.u16(0x001A).u16(0xFFFF).u16(0).u16(0).u16(0x001B).u16(0).u16(0xFFFF).u16(0);
    oneBit.u16(0x0090).u16(2).rect(kRow);
    cases.push_back({"OneBitInForeAndBackColours",
                     bitsRecordTail(oneBit).bytes({0xA0, 0x00}).end(),
                     {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00}});
    PictBuilder masked(kRow);
    masked.u16(0x009B)
        .u32(0xFF)
        .pixMap(0x8000 | 16, kRow, 1, 32, 4)
        .rect(kRow)
        .rect(kRow)
        .u16(srcCopy)
        .u16(10)
        .rect({0, 0, 1, 2});
    cases.push_back({"DirectBitsThroughMaskRegion",
                     masked
                         .bytes({0xFF, 0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF, 0x77, 0x88,
                                 0x99, 0x00, 0xAA, 0xBB, 0xCC})
                         .end(),
                     {0xFF112233, 0x80445566, 0, 0}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Samples, PictDecoding, testing::ValuesIn(decodeCases()),
                         [](const auto& info) { return info.param.name; });

TEST(PictReading, SkipsWellFormedOpcodesItDoesNotDraw)
{
    PictBuilder picture(kRow);
    picture.u16(0x0000).u16(0x001E).u16(0x00A0).u16(7);
    picture.u16(0x00A1).u16(100).u16(3).bytes({1, 2, 3}).align();
    picture.u16(0x0100).u16(0xABCD);
    picture.u16(0x8200).u32(5).bytes({1, 2, 3, 4, 5}).align();
    picture.u16(0x0028).u32(0).u8(3).bytes({'a', 'b', 'c'}).align();
    picture.u16(0x0070).u16(10).rect(kRow);
    picture.u16(0x0081).u16(10).rect(kRow);
    picture.u16(0x00D0).u32(0);
    picture.u16(0x0C00).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    picture.u16(0x0012).u16(2).u32(0).u32(0).u16(1).u16(2).u16(3);
    picture.u16(0x0031).rect(kRow);
    picture.end();
    NullCanvas canvas;
    qd::PictReader reader(picture.data());
    EXPECT_EQ(reader.play(canvas), PictError::None);
    EXPECT_EQ(canvas.fills, 1);
    OSErr error = -1;
    EXPECT_EQ(play(picture, error), std::vector<uint32_t>(4, 0xFF000000u));
    EXPECT_EQ(error, noErr);
}

struct MalformedCase {
    std::string name;
    std::vector<uint8_t> bytes;
    PictError expected;
};

std::vector<uint8_t> cut(const PictBuilder& b, size_t size)
{
    std::vector<uint8_t> bytes = b.data();
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

PictBuilder clipRegion(std::initializer_list<int> words)
{
    PictBuilder b(kRow);
    b.u16(0x0001);
    for (int w : words)
        b.u16(w);
    return b;
}

std::vector<MalformedCase> malformedCases()
{
    const PictBuilder good = PictBuilder(kRow).end();
    const PictBuilder direct = PictBuilder(kRow).directBits(kRow, 16, 4, 32, 3);
    std::vector<MalformedCase> cases = {
        {"Empty", {}, PictError::Truncated},
        {"CutInFrame", cut(good, 6), PictError::Truncated},
        {"CutInHeader", cut(good, 30), PictError::Truncated},
        {"NoEndOpcode", cut(good, good.data().size() - 2), PictError::Truncated},
        {"EmptyFrame", PictBuilder({0, 0, 0, 4}).end().data(), PictError::BadFrame},
        {"InvertedFrame", PictBuilder({4, 4, 0, 0}).end().data(), PictError::BadFrame},
        {"VersionOne", PictBuilder(kRow, false).bytes({0x11, 0x01, 0xFF}).data(),
         PictError::UnsupportedVersion},
        {"UnknownVersion", PictBuilder(kRow, false).u16(0x0011).u16(0x0301).data(),
         PictError::UnsupportedVersion},
        {"NoHeaderOpcode", PictBuilder(kRow, false).u16(0x0011).u16(0x02FF).u16(0x00FF).data(),
         PictError::BadHeader},
        {"HeaderOfUnknownKind",
         PictBuilder(kRow, false)
             .u16(0x0011)
             .u16(0x02FF)
             .u16(0x0C00)
             .u16(1)
             .u32(0)
             .u32(0)
             .u32(0)
             .u32(0)
             .u32(0)
             .u16(0)
             .u16(0x00FF)
             .data(),
         PictError::BadHeader},
        {"VersionOpcodeAgain", PictBuilder(kRow).u16(0x0011).u16(0x02FF).end().data(),
         PictError::BadOpcode},
        {"PixPatOfUnknownType", PictBuilder(kRow).u16(0x0013).u16(7).u32(0).u32(0).end().data(),
         PictError::BadOpcode},
        {"PolygonShorterThanItsHeader", PictBuilder(kRow).u16(0x0070).u16(4).end().data(),
         PictError::BadOpcode},
        {"LongCommentPastEnd", PictBuilder(kRow).u16(0x00A1).u16(100).u16(5000).end().data(),
         PictError::LengthPastEnd},
        {"QuickTimeDataPastEnd", PictBuilder(kRow).u16(0x8200).u32(0x7FFFFFFF).end().data(),
         PictError::LengthPastEnd},
        {"TextPastEnd", PictBuilder(kRow).u16(0x0029).u8(0).u8(200).end().data(),
         PictError::LengthPastEnd},
        {"RegionSmallerThanItsHeader", clipRegion({8, 0, 0, 1, 4}).end().data(),
         PictError::BadRegion},
        {"RegionPastEnd", clipRegion({4000, 0, 0, 1, 4}).end().data(), PictError::LengthPastEnd},
        {"RegionPointOutsideItsBox",
         clipRegion({20, 0, 0, 1, 4, 0, 0, 9, 0x7FFF, 0x7FFF}).end().data(), PictError::BadRegion},
        {"RegionLinesOutOfOrder",
         clipRegion({28, 0, 0, 2, 4, 1, 0, 4, 0x7FFF, 0, 0, 4, 0x7FFF, 0x7FFF}).end().data(),
         PictError::BadRegion},
        {"RegionSpanNeverClosed",
         clipRegion({20, 0, 0, 1, 4, 0, 0, 4, 0x7FFF, 0x7FFF}).end().data(), PictError::BadRegion},
        {"RegionWithoutEndMark", clipRegion({18, 0, 0, 1, 4, 0, 0, 4, 0x7FFF}).end().data(),
         PictError::BadRegion},
        {"DirectBitsEmptyBounds",
         PictBuilder(kRow).directBits({0, 0, 0, 4}, 16, 4, 32, 3).end().data(),
         PictError::BadPixMap},
        {"DirectBitsRowBytesTooSmall", PictBuilder(kRow).directBits(kRow, 8, 4, 32, 3).end().data(),
         PictError::BadPixMap},
        {"DirectBitsUnknownPacking", PictBuilder(kRow).directBits(kRow, 16, 7, 32, 3).end().data(),
         PictError::BadPixMap},
        {"DirectBitsTwentyFourBits", PictBuilder(kRow).directBits(kRow, 16, 0, 24, 3).end().data(),
         PictError::UnsupportedDepth},
        {"DirectBitsFiveComponents", PictBuilder(kRow).directBits(kRow, 16, 4, 32, 5).end().data(),
         PictError::UnsupportedDepth},
        {"DirectBitsWithoutPixMapFlag",
         PictBuilder(kRow).u16(0x009A).u32(0xFF).pixMap(16, kRow, 4, 32, 3).end().data(),
         PictError::BadPixMap},
        {"PackedRowCountPastEnd", PictBuilder(direct).u8(200).end().data(),
         PictError::LengthPastEnd},
        {"PackedRowOverflows", PictBuilder(direct).bytes({2, 0xF0, 0x00}).end().data(),
         PictError::BadPackedRow},
        {"PackedRowTooShort", PictBuilder(direct).bytes({2, 0xFE, 0x00}).end().data(),
         PictError::BadPackedRow},
        {"PackedRowCutOff", PictBuilder(direct).bytes({2, 0x0B, 0x00}).end().data(),
         PictError::BadPackedRow},
        {"ColorTableTooLarge",
         PictBuilder(kRow)
             .u16(0x0098)
             .pixMap(0x8000 | 8, kRow, 0, 8, 1)
             .u32(0)
             .u16(0)
             .u16(300)
             .end()
             .data(),
         PictError::BadColorTable},
        {"ColorTablePastEnd",
         PictBuilder(kRow)
             .u16(0x0098)
             .pixMap(0x8000 | 8, kRow, 0, 8, 1)
             .u32(0)
             .u16(0)
             .u16(200)
             .end()
             .data(),
         PictError::LengthPastEnd},
        {"MaskRegionLies",
         PictBuilder(kRow)
             .u16(0x009B)
             .u32(0xFF)
             .pixMap(0x8000 | 16, kRow, 1, 32, 3)
             .rect(kRow)
             .rect(kRow)
             .u16(0)
             .u16(12)
             .rect(kRow)
             .u16(0)
             .end()
             .data(),
         PictError::BadRegion},
        {"PixelsBeyondTheBudget",
         PictBuilder(kRow).directBits({0, 0, 30000, 4000}, 16000, 4, 32, 3).end().data(),
         PictError::TooLarge},
    };
    return cases;
}

class PictMalformed : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(PictMalformed, IsRefusedWithItsError)
{
    const MalformedCase& c = GetParam();
    NullCanvas canvas;
    qd::PictReader reader(c.bytes);
    EXPECT_EQ(reader.play(canvas), c.expected) << qd::pictErrorText(reader.play(canvas));
    EXPECT_EQ(reader.play(canvas), c.expected); // the error sticks

    World target(4, 1);
    Handle handle = nullptr;
    ASSERT_EQ(PtrToHand(c.bytes.data(), &handle, long(c.bytes.size())), noErr);
    {
        CurrentPort current(target);
        DrawPicture(reinterpret_cast<PicHandle>(handle), &kRow);
        EXPECT_EQ(QDError(), qd::pictErrorCode(c.expected));
    }
    DisposeHandle(handle);
}

INSTANTIATE_TEST_SUITE_P(Table, PictMalformed, testing::ValuesIn(malformedCases()),
                         [](const auto& info) { return info.param.name; });

TEST(PictReading, OpcodeLimit)
{
    PictBuilder picture(kRow);
    for (int i = 0; i < 20; ++i)
        picture.u16(0x0000);
    picture.end();
    NullCanvas canvas;
    qd::PictReader limited(picture.data(), {.maxOpcodes = 10});
    EXPECT_EQ(limited.play(canvas), PictError::TooManyOpcodes);
    qd::PictReader ample(picture.data(), {.maxOpcodes = 21});
    EXPECT_EQ(ample.play(canvas), PictError::None);
}

TEST(PictReading, ErrorCodesOfTheCalls)
{
    EXPECT_EQ(qd::pictErrorCode(PictError::BadRegion), pictureDataErr);
    EXPECT_EQ(qd::pictErrorCode(PictError::UnsupportedDepth), cDepthErr);
    EXPECT_EQ(qd::pictErrorCode(PictError::TooLarge), noMemForPictPlaybackErr);
    World target(4, 1);
    CurrentPort current(target);
    DrawPicture(nullptr, &kRow);
    EXPECT_EQ(QDError(), paramErr);
    Handle notAHandle = reinterpret_cast<Handle>(&target);
    DrawPicture(reinterpret_cast<PicHandle>(notAHandle), &kRow);
    EXPECT_EQ(QDError(), paramErr);
    Rect bounds{};
    EXPECT_EQ(QDGetPictureBounds(nullptr, &bounds), nullptr);
}

} // namespace
