// The one-pass PNG reader against libpng: generated files of every 8-bit colour type, filter,
// odd size and damage decode through PngDecoder (the fast path, or libpng where it declines) to
// the same pixels or the same error as through libpng alone. Each row also says whether the
// fast path must take the file, so that a reader declining everything cannot pass.
#include "ByteReader.h"
#include "PngDecoder.h"
#include "PngFastReader.h"
#include "PngLibpngReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace qtime;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a whole chunk: big-endian body length, four-byte type, body, and a CRC over type and
// body. A 2-byte body yields 14 bytes.
Bytes chunk(const char* type, const Bytes& body)
{
    Bytes out(8);
    setU32BE(out.data(), uint32_t(body.size()));
    std::memcpy(out.data() + 4, type, 4);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = uint32_t(crc32(0, out.data() + 4, uInt(body.size() + 4)));
    out.resize(out.size() + 4);
    setU32BE(out.data() + out.size() - 4, crc);
    return out;
}

// Deflates `raw` at level 6 with the given window size. 15 gives the usual 32 KiB window and
// smaller values a smaller one, and the zlib header records that size.
Bytes zlibStream(const Bytes& raw, int windowBits)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The buffer is sized by deflateBound so that one Z_FINISH call must end the stream; it is
    // then trimmed to total_out.
    Bytes out(deflateBound(&z, uLong(raw.size())));
    z.next_in = const_cast<Bytes::value_type*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Samples per pixel for colour types 0, 4 and 2. Every other type, 6 among them, gets 4.
int channels(int colorType)
{
    return colorType == 0 ? 1 : colorType == 4 ? 2 : colorType == 2 ? 3 : 4;
}

// What a file is made of; a row of the table changes some of it before it is put together.
struct PngParts {
    int colorType = 2;
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int interlace = 0;
    Bytes raw;                 // filter bytes and samples, what the stream inflates to
    Bytes stream;              // made from `raw` unless a row sets it
    std::vector<Bytes> before; // whole chunks between IHDR and the image data
    std::vector<Bytes> after;  // between the image data and IEND
    std::size_t idatSize = 0;  // the stream cut into IDAT chunks of this size; 0: one chunk
    int windowBits = 15;
};

// Random samples (below `range`) behind filter bytes cycled from `filters`, row by row, or pass
// by pass (Adam7) for an interlaced file.
Bytes rawRows(const PngParts& p, const Bytes& filters, int range)
{
    // Seeded from the size and colour type, so each table row produces the same bytes on every
    // run.
    std::mt19937 random(uint32_t(p.width * 7919 + p.height * 31 + p.colorType));
    std::uniform_int_distribution<int> sample(0, range - 1);
    const std::size_t bitsPerPixel = std::size_t(channels(p.colorType) * p.bitDepth);
    Bytes raw;
    std::size_t row = 0;
    const auto addRows = [&](int width, int height) {
        // The row counter runs on across Adam7 passes, so filters keep cycling from one pass to
        // the next. A pass with no columns or no rows adds nothing, not even a filter byte.
        for (int y = 0; y < height && width > 0; ++y, ++row) {
            raw.push_back(filters[row % filters.size()]);
            // Bytes per row round the bits up: 13 four-bit grey pixels are 52 bits, which is 7
            // bytes.
            for (std::size_t i = 0; i < (std::size_t(width) * bitsPerPixel + 7) / 8; ++i)
                raw.push_back(uint8_t(sample(random)));
        }
    };
    if (p.interlace == 0) {
        addRows(p.width, p.height);
        return raw;
    }
    // Adam7 start offsets and steps. A pass's size is the ceiling of (size - start) / step, so
    // width 13 gives pass 2 (start 4, step 8) two columns, and width 1 gives it none.
    const int x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
    const int dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass)
        addRows((p.width - x0[pass] + dx[pass] - 1) / dx[pass], (p.height - y0[pass] + dy[pass] - 1) / dy[pass]);
    return raw;
}

Bytes assemble(const PngParts& p)
{
    Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // IHDR's compression and filter method bytes, 10 and 11, stay zero.
    Bytes header(13);
    setU32BE(header.data(), uint32_t(p.width));
    setU32BE(header.data() + 4, uint32_t(p.height));
    header[8] = uint8_t(p.bitDepth);
    header[9] = uint8_t(p.colorType);
    header[12] = uint8_t(p.interlace);
    const auto add = [&file](const Bytes& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); };
    add(chunk("IHDR", header));
    for (const Bytes& c : p.before)
        add(c);
    // Without idatSize the whole stream is one chunk. An empty stream writes no IDAT, and the max
    // only keeps the step above zero. A 100-byte stream at idatSize 7 becomes 15 chunks, the last
    // of 2 bytes.
    const std::size_t step = p.idatSize ? p.idatSize : std::max<std::size_t>(p.stream.size(), 1);
    for (std::size_t at = 0; at < p.stream.size(); at += step)
        add(chunk("IDAT", Bytes(p.stream.begin() + long(at), p.stream.begin() + long(std::min(at + step, p.stream.size())))));
    for (const Bytes& c : p.after)
        add(c);
    add(chunk("IEND", {}));
    return file;
}

// The offset of the first chunk of this type (its length field).
std::size_t findChunk(const Bytes& file, const char* type)
{
    // Starts past the 8-byte signature. Each chunk spans its body plus 12 bytes of length, type
    // and CRC.
    for (std::size_t at = 8; at + 12 <= file.size(); at += 12 + getU32BE(&file[at])) {
        if (std::memcmp(&file[at + 4], type, 4) == 0)
            return at;
    }
    // On a miss the failure is recorded and 0 is returned.
    ADD_FAILURE() << "no " << type;
    return 0;
}

struct Case {
    const char* name;
    int colorType;
    int width;
    int height;
    Bytes filters;
    bool fast; // the fast path takes the file
    std::function<void(PngParts&)> change = {};
    std::function<void(Bytes&)> damage = {}; // to the finished file
    // Samples are drawn below this value. Smaller ranges repeat bytes more often and let tRNS keys
    // match pixels.
    int range = 256;
    DecodeLimits limits = {};
};

// Lets gtest print a case by its name.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// `change` runs first, so the depth, interlacing and chunks it sets shape the generated rows. Raw
// rows and the stream are generated only where `change` left them empty, and `damage` acts last,
// on the finished bytes.
Bytes build(const Case& c)
{
    PngParts p;
    p.colorType = c.colorType;
    p.width = c.width;
    p.height = c.height;
    if (c.change)
        c.change(p); // may set the depth, interlacing or chunks that change what the rows hold
    if (p.raw.empty())
        p.raw = rawRows(p, c.filters, c.range);
    if (p.stream.empty())
        p.stream = zlibStream(p.raw, p.windowBits);
    Bytes file = assemble(p);
    if (c.damage)
        c.damage(file);
    return file;
}

// All five filter types, visited going up and then down, so neighbouring rows mix types.
const Bytes kAllFilters = {0, 1, 2, 3, 4, 4, 3, 2, 1};
const Bytes kGreyKey = {0x01, 0x05}; // 0x0105: libpng compares the low byte
const Bytes kRgbKey = {0x01, 0x01, 0x00, 0x00, 0x00, 0x01}; // low bytes 1, 0, 1

// Builds rows and stream here so that `change` can alter a real stream. build keeps them because
// the fields are no longer empty.
void setStream(PngParts& p, const std::function<void(Bytes&)>& change)
{
    p.raw = rawRows(p, kAllFilters, 256);
    p.stream = zlibStream(p.raw, p.windowBits);
    change(p.stream);
}

void flipCrc(Bytes& file, const char* type)
{
    const std::size_t at = findChunk(file, type);
    // The CRC follows the 8 bytes of length and type and then the body. XOR with 0x40 flips one
    // bit of it.
    file[at + 8 + getU32BE(&file[at])] ^= 0x40;
}

// The tRNS rows use range 8 for grey, so samples 0 to 7 include the key's low byte 5. For RGB they
// use range 2, so each sample is 0 or 1 and about one pixel in eight matches 1, 0, 1. The
// windowBits 9 rows have a 512-byte window: 16 by 8 grey inflates to 8 × 17 = 136 bytes, inside
// it, while 64 by 64 RGB inflates to 64 × 193 = 12352 bytes.
const Case kCases[] = {
    {"grey", 0, 37, 23, kAllFilters, true},
    {"rgb", 2, 37, 23, kAllFilters, true},
    {"grey_alpha", 4, 37, 23, kAllFilters, true},
    {"rgba", 6, 37, 23, kAllFilters, true},
    {"paeth_only_rgb", 2, 33, 17, {4}, true},
    {"paeth_only_rgba", 6, 33, 17, {4}, true},
    {"average_only_grey", 0, 33, 17, {3}, true},
    {"average_only_grey_alpha", 4, 33, 17, {3}, true},
    {"sub_then_up", 2, 9, 8, {1, 2}, true},
    {"one_pixel_grey", 0, 1, 1, {4}, true},
    {"one_pixel_rgba", 6, 1, 1, {3}, true},
    {"one_column", 2, 1, 40, kAllFilters, true},
    {"one_row", 6, 101, 1, {4}, true},
    {"grey_with_trns", 0, 61, 19, {0, 4}, true, [](PngParts& p) { p.before = {chunk("tRNS", kGreyKey)}; }, {}, 8},
    {"rgb_with_trns", 2, 61, 19, {0, 0, 4}, true, [](PngParts& p) { p.before = {chunk("tRNS", kRgbKey)}; }, {}, 2},
    {"ancillary_chunks_around_data", 2, 20, 10, kAllFilters, true,
     [](PngParts& p) {
         // quUx is an unknown chunk, and its lower-case first letter marks it ancillary like gAMA
         // and tEXt.
         p.before = {chunk("gAMA", {0, 0, 0xB1, 0x8F}), chunk("tEXt", {'a', 0, 'b'}), chunk("quUx", {1, 2})};
         p.after = {chunk("tEXt", {'c', 0, 'd'})};
     }},
    {"data_in_many_chunks", 6, 50, 30, kAllFilters, true, [](PngParts& p) { p.idatSize = 7; }},
    {"small_window_whole_image_inside", 0, 16, 8, kAllFilters, true, [](PngParts& p) { p.windowBits = 9; }},
    // Declined: libpng decides.
    {"small_window_image_beyond", 2, 64, 64, kAllFilters, false, [](PngParts& p) { p.windowBits = 9; }},
    {"sixteen_bit", 2, 13, 7, kAllFilters, false, [](PngParts& p) { p.bitDepth = 16; }},
    {"grey_four_bit", 0, 13, 7, kAllFilters, false, [](PngParts& p) { p.bitDepth = 4; }},
    {"interlaced", 6, 13, 11, kAllFilters, false, [](PngParts& p) { p.interlace = 1; }},
    {"bad_filter_type", 2, 20, 10, {0, 1, 5}, false},
    {"corrupt_idat_crc", 2, 20, 10, kAllFilters, false, {}, [](Bytes& f) { flipCrc(f, "IDAT"); }},
    {"corrupt_ihdr_crc", 2, 20, 10, kAllFilters, false, {}, [](Bytes& f) { flipCrc(f, "IHDR"); }},
    {"corrupt_iend_crc", 2, 20, 10, kAllFilters, false, {}, [](Bytes& f) { flipCrc(f, "IEND"); }},
    {"corrupt_ancillary_crc", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) { p.before = {chunk("tEXt", {'a', 0, 'b'})}; }, [](Bytes& f) { flipCrc(f, "tEXt"); }},
    {"corrupt_trns_crc", 0, 20, 10, {0}, false, [](PngParts& p) { p.before = {chunk("tRNS", kGreyKey)}; },
     [](Bytes& f) { flipCrc(f, "tRNS"); }, 8},
    {"truncated_stream", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) { setStream(p, [](Bytes& s) { s.erase(s.begin() + long(s.size() / 2), s.end()); }); }},
    {"stream_without_checksum", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) { setStream(p, [](Bytes& s) { s.erase(s.end() - 4, s.end()); }); }},
    {"wrong_checksum", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) { setStream(p, [](Bytes& s) { s.back() ^= 1; }); }},
    {"bytes_after_stream", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) { setStream(p, [](Bytes& s) { s.insert(s.end(), {1, 2, 3}); }); }},
    {"too_much_image_data", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) {
         p.raw = rawRows(p, kAllFilters, 256);
         // A 20-pixel RGB row is 1 + 60 = 61 bytes, so this adds exactly one row beyond the 610
         // bytes the image needs.
         p.raw.insert(p.raw.end(), 61, 0);
     }},
    {"too_little_image_data", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) {
         p.raw = rawRows(p, kAllFilters, 256);
         // One byte short of the image's 610.
         p.raw.pop_back();
     }},
    {"no_image_data", 2, 20, 10, kAllFilters, false, [](PngParts& p) { p.stream = {0}; p.idatSize = 1; },
     [](Bytes& f) { f.erase(f.begin() + long(findChunk(f, "IDAT")), f.begin() + long(findChunk(f, "IDAT") + 13)); }},
    {"chunk_between_data_chunks", 2, 20, 10, kAllFilters, false,
     [](PngParts& p) {
         p.raw = rawRows(p, kAllFilters, 256);
         const Bytes s = zlibStream(p.raw, 15);
         // The first 10 stream bytes go out as an IDAT among the `before` chunks, followed by a
         // tEXt. assemble writes the rest as a second IDAT, so a text chunk splits the image data.
         p.before = {chunk("IDAT", Bytes(s.begin(), s.begin() + 10)), chunk("tEXt", {'a', 0, 'b'})};
         p.stream.assign(s.begin() + 10, s.end());
     }},
    {"trns_twice", 0, 20, 10, {0}, false,
     [](PngParts& p) { p.before = {chunk("tRNS", kGreyKey), chunk("tRNS", {0, 3})}; }, {}, 8},
    {"trns_of_wrong_length", 2, 20, 10, {0}, false, [](PngParts& p) { p.before = {chunk("tRNS", kGreyKey)}; }},
    {"trns_with_alpha", 6, 20, 10, kAllFilters, false, [](PngParts& p) { p.before = {chunk("tRNS", kRgbKey)}; }},
    {"trns_after_data", 0, 20, 10, {0}, false, [](PngParts& p) { p.after = {chunk("tRNS", kGreyKey)}; }, {}, 8},
    {"palette_in_rgb", 2, 20, 10, kAllFilters, false, [](PngParts& p) { p.before = {chunk("PLTE", {1, 2, 3})}; }},
    {"unknown_critical_chunk", 2, 20, 10, kAllFilters, false, [](PngParts& p) { p.after = {chunk("QUUX", {1})}; }},
    {"bad_chunk_name", 2, 20, 10, kAllFilters, false, [](PngParts& p) { p.before = {chunk("t3Xt", {1})}; }},
    {"iend_with_data", 2, 20, 10, kAllFilters, false, {},
     [](Bytes& f) {
         // The last 12 bytes are the empty IEND, which is replaced by one carrying a one-byte
         // body.
         f.erase(f.end() - 12, f.end());
         const Bytes end = chunk("IEND", {0});
         f.insert(f.end(), end.begin(), end.end());
     }},
    {"image_data_beyond_metadata_limit", 2, 20, 10, kAllFilters, true, {}, {}, 4, DecodeLimits{32767, 1u << 26, 100}},
    {"incompressible_image_data_beyond_metadata_limit", 2, 20, 10, kAllFilters, false, {}, {}, 256,
     DecodeLimits{32767, 1u << 26, 100}},
    {"chunk_beyond_metadata_limit", 2, 4, 4, kAllFilters, false,
     [](PngParts& p) { p.before = {chunk("tEXt", Bytes(200, 'a'))}; }, {}, 256, DecodeLimits{32767, 1u << 26, 100}},
};

class PngFastReaderTest : public ::testing::TestWithParam<Case> {};

TEST_P(PngFastReaderTest, SameAsLibpng)
{
    const Case& c = GetParam();
    const Bytes file = build(c);
    PixelImage expected;
    ASSERT_TRUE(expected.allocate(c.width, c.height));
    // libpng alone gives the expected result and pixels.
    const OSErr expectedResult = PngLibpngReader::read(file, c.limits, expected, nullptr);

    PixelImage fast;
    ASSERT_TRUE(fast.allocate(c.width, c.height));
    // The fast reader returns no value when it declines a file. Whether it returned one must match
    // the row's `fast`.
    EXPECT_EQ(PngFastReader::read(file, c.limits, fast, nullptr).has_value(), c.fast);

    PngDecoder decoder(file, c.limits);
    PixelImage decoded;
    // The decoder's result must equal libpng's, error codes included. Pixels are compared only
    // when that result is noErr, row by row over rowBytes.
    ASSERT_EQ(decoder.decode(0, decoded, nullptr), expectedResult);
    if (expectedResult != noErr)
        return;
    ASSERT_EQ(decoded.width(), c.width);
    ASSERT_EQ(decoded.height(), c.height);
    for (int y = 0; y < c.height; ++y)
        ASSERT_EQ(std::memcmp(decoded.row(y), expected.row(y), expected.rowBytes()), 0) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Files, PngFastReaderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reports every fraction and stops when it passes `stopAt`.
class RecordingSink : public ProgressSink {
public:
    explicit RecordingSink(double stopAt) : m_stopAt(stopAt) {}
    OSErr report(double fraction) override
    {
        fractions.push_back(fraction);
        // Any fraction above `m_stopAt` gets a result other than noErr, which asks the reader to
        // stop.
        return fraction > m_stopAt ? OSErr(1) : OSErr(noErr);
    }
    std::vector<double> fractions;

private:
    double m_stopAt;
};

// A progress procedure hears the same fractions from both paths and stops them alike.
TEST(PngFastReaderProgress, SameReportsAndStopAsLibpng)
{
    // kCases[1] is the 37 by 23 RGB file, which the fast path takes, so fastResult must hold a
    // value.
    const Bytes file = build(kCases[1]);
    // Two stop points are tried. With 0.5, the first report above one half ends both reads.
    for (const double stopAt : {2.0, 0.5}) {
        PixelImage fast;
        PixelImage slow;
        ASSERT_TRUE(fast.allocate(37, 23));
        ASSERT_TRUE(slow.allocate(37, 23));
        RecordingSink fastSink(stopAt);
        RecordingSink slowSink(stopAt);
        const std::optional<OSErr> fastResult = PngFastReader::read(file, {}, fast, &fastSink);
        ASSERT_TRUE(fastResult.has_value());
        EXPECT_EQ(*fastResult, PngLibpngReader::read(file, {}, slow, &slowSink));
        // Both sinks must have heard the same sequence, including the report that stopped the
        // read, and the two images must both be empty or both not.
        EXPECT_EQ(fastSink.fractions, slowSink.fractions);
        EXPECT_EQ(fast.empty(), slow.empty());
    }
}

} // namespace
