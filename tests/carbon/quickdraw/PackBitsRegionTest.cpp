// The two codings pictures share with the rest of QuickDraw: PackBits rows and regions.
#include "PackBits.h"
#include "Region.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using qd::PackBits;
using qd::PictError;
using qd::Region;

namespace
{

using Bytes = std::vector<uint8_t>;

TEST(PackBits, ThePublishedExample)
{
    const Bytes plain = {0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00,
                         0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    const Bytes packed = {0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA,
                          0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA};
    Bytes out;
    PackBits::pack(plain, out);
    EXPECT_EQ(out, packed);
    Bytes unpacked(plain.size());
    EXPECT_TRUE(PackBits::unpack(packed, unpacked, unpacked.size()));
    EXPECT_EQ(unpacked, plain);
}

class PackBitsRoundTrip : public testing::TestWithParam<Bytes>
{
};

TEST_P(PackBitsRoundTrip, UnpacksToWhatWasPacked)
{
    const Bytes& plain = GetParam();
    Bytes packed;
    PackBits::pack(plain, packed);
    EXPECT_LE(packed.size(), PackBits::maxPackedSize(plain.size()));
    Bytes out(plain.size());
    EXPECT_TRUE(PackBits::unpack(packed, out, out.size()));
    EXPECT_EQ(out, plain);
}

Bytes sequence(size_t size, int step)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t(i * size_t(step));
    return b;
}

INSTANTIATE_TEST_SUITE_P(Samples, PackBitsRoundTrip,
                         testing::Values(Bytes{}, Bytes{7}, Bytes{1, 1}, Bytes(200, 9),
                                         sequence(128, 1), sequence(129, 1), sequence(300, 7),
                                         Bytes{1, 2, 2, 3, 3, 3, 4, 4, 4, 4}));

// The byte-at-a-time packer that pictures were written with before the word-at-a-time one:
// runs of three or more, literals up to the next such run, 128 bytes a packet at most.
Bytes referencePack(const Bytes& in)
{
    auto run = [&](size_t from) {
        size_t end = from + 1;
        while (end < in.size() && end - from < 128 && in[end] == in[from])
            ++end;
        return end - from;
    };
    Bytes out;
    for (size_t at = 0; at < in.size();) {
        if (const size_t length = run(at); length >= 3) {
            out.push_back(uint8_t(int8_t(1 - int(length))));
            out.push_back(in[at]);
            at += length;
            continue;
        }
        size_t end = at + 1;
        while (end < in.size() && end - at < 128 && run(end) < 3)
            ++end;
        out.push_back(uint8_t(end - at - 1));
        out.insert(out.end(), in.begin() + ptrdiff_t(at), in.begin() + ptrdiff_t(end));
        at = end;
    }
    return out;
}

// Rows of runs of random lengths around the word size and the packet limit, over few byte
// values so that pairs and triples fall at every offset: the packed bytes never change.
TEST(PackBits, PacksTheSameBytesAsTheBytewisePacker)
{
    std::mt19937 random(20261212);
    const int lengths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 127, 128, 129, 300};
    for (int row = 0; row < 2000; ++row) {
        Bytes plain;
        const size_t size = size_t(random() % 700);
        while (plain.size() < size) {
            const int length = lengths[random() % std::size(lengths)];
            plain.insert(plain.end(), size_t(random() % 3 == 0 ? length : 1),
                         uint8_t(random() % 3));
        }
        Bytes packed;
        PackBits::pack(plain, packed);
        ASSERT_EQ(packed, referencePack(plain))
            << "row " << row << ", " << plain.size() << " bytes";
        Bytes out(plain.size());
        ASSERT_TRUE(PackBits::unpack(packed, out, out.size()));
        ASSERT_EQ(out, plain);
    }
}

TEST(PackBits, UnpackRefusesRunsPastTheRowAndShortRows)
{
    Bytes out(4);
    EXPECT_FALSE(PackBits::unpack(Bytes{0xFB, 0x01}, out, 4));            // six into four
    EXPECT_FALSE(PackBits::unpack(Bytes{0x03, 0x01, 0x02}, out, 4));      // literal cut off
    EXPECT_FALSE(PackBits::unpack(Bytes{0xFF}, out, 4));                  // run without its byte
    EXPECT_FALSE(PackBits::unpack(Bytes{0xFF, 0x01}, out, 4));            // two of four
    EXPECT_TRUE(PackBits::unpack(Bytes{0x80, 0xFD, 0x05, 0x00}, out, 4)); // -128 is skipped
    EXPECT_EQ(out, (Bytes{5, 5, 5, 5}));
    Bytes words(4);
    EXPECT_TRUE(PackBits::unpackWords(Bytes{0xFF, 0x12, 0x34}, words, 4));
    EXPECT_EQ(words, (Bytes{0x12, 0x34, 0x12, 0x34}));
}

Bytes bigEndian(std::initializer_list<int> words)
{
    Bytes b;
    for (int w : words) {
        b.push_back(uint8_t(w >> 8));
        b.push_back(uint8_t(w));
    }
    return b;
}

TEST(Region, ScanLinesGiveItsShape)
{
    // A square ring: rows 0-1 and 4-5 full width, rows 2-3 only the outer columns.
    const Bytes ring = bigEndian({44, 0,      0, 6, 6, 0,      0, 6, 0x7FFF, 2,      1,
                                  5,  0x7FFF, 4, 1, 5, 0x7FFF, 6, 0, 6,      0x7FFF, 0x7FFF});
    Region region;
    ASSERT_EQ(Region::parse(ring, true, region), PictError::None);
    EXPECT_FALSE(region.isRectangular());
    const std::string expected = "######"
                                 "######"
                                 "#....#"
                                 "#....#"
                                 "######"
                                 "######";
    std::string shape;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            shape += region.contains(x, y) ? '#' : '.';
    EXPECT_EQ(shape, expected);
    EXPECT_FALSE(region.contains(6, 0));
    EXPECT_FALSE(region.contains(0, -1));

    Bytes stored;
    region.appendBigEndian(stored);
    EXPECT_EQ(stored, ring);
}

TEST(Region, RectanglesAndEmptyRegions)
{
    Region rect;
    ASSERT_EQ(Region::parse(bigEndian({10, 2, 3, 4, 8}), true, rect), PictError::None);
    EXPECT_TRUE(rect.isRectangular());
    EXPECT_TRUE(rect.contains(3, 2));
    EXPECT_FALSE(rect.contains(8, 3));
    Region empty;
    ASSERT_EQ(Region::parse(bigEndian({10, 0, 0, 0, 0}), true, empty), PictError::None);
    EXPECT_FALSE(empty.contains(0, 0));
    // A box with scan lines must not be empty, and the size must match the bytes.
    EXPECT_EQ(Region::parse(bigEndian({12, 0, 0, 0, 0, 0x7FFF}), true, empty),
              PictError::BadRegion);
    EXPECT_EQ(Region::parse(bigEndian({14, 0, 0, 4, 4}), true, empty), PictError::BadRegion);
    EXPECT_EQ(Region::parse(bigEndian({11, 0, 0, 4, 4, 0}), true, empty), PictError::BadRegion);
}

} // namespace
