/*
 * Decodes BMP files into 32-bit pixels stored as alpha, red, green, blue bytes. readHeader parses
 * the 14-byte file header, the info header and any bit-field masks, fills the palette and checks
 * the combination, then sets headerRead so info and decode reuse the result. decode allocates the
 * output and passes it to readRle for RLE8 and RLE4 data or to readPlain for everything else. Both
 * readers map file rows through targetRow, so bottom-up and top-down files come out the same way.
 * Header errors go through fail, and readHeader returns the stored error on later calls.
 */
#include "BmpDecoder.h"

#include "ByteReader.h"
#include "Resolution.h"

#include "QuickTime/ImageCompression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

namespace qtime {

namespace {

// Values of the compression field in the info header; checkHeader accepts only these five.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Everything the pixel readers need, filled by readInfoHeader and readPalette and adjusted by
// readHeader.
struct Header {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0; // rows, positive
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    uint32_t xPerMetre = 0;
    uint32_t yPerMetre = 0;
    std::array<uint32_t, 256> palette{}; // 0xAARRGGBB, opaque
    // Number of entries actually loaded into palette. Indices at or past it decode as opaque
    // black, and it is zero for 16 bits and up.
    uint32_t paletteSize = 0;
};

// Reads a masked channel as 8 bits.
struct Channel {
    uint32_t mask = 0;
    // shift is the position of the lowest set bit of the mask and width is its bit count, so a
    // field is isolated by masking and then shifting down.
    int shift = 0;
    int width = 0;

    explicit Channel(uint32_t m) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            width = std::popcount(m);
        }
    }
    uint8_t read(uint32_t value, uint8_t absent) const
    {
        // A zero mask means the channel is absent, so the caller's default is used, such as 0xFF
        // for alpha.
        if (!mask)
            return absent;
        const uint32_t v = (value & mask) >> shift;
        // Scales a field of width bits to 0..255 with rounding. For the mask 0x7C00, max is 31, so
        // a field of 16 gives (16*255+15)/31 = 132 and a field of 31 gives 255.
        const uint32_t max = width >= 32 ? 0xFFFFFFFF : (1u << width) - 1;
        return uint8_t((uint64_t(v) * 255 + max / 2) / max);
    }
};

// checkHeader rejects masks with gaps, because Channel expects one unbroken run of bits.
bool contiguous(uint32_t mask)
{
    if (!mask)
        return true;
    const uint32_t shifted = mask >> std::countr_zero(mask);
    // Once the trailing zeros are shifted out, a contiguous mask is a run of ones, and adding one
    // gives a single bit that does not overlap it. For example, 0x0FF0 gives 0xFF & 0x100 = 0,
    // while 0x0F0F gives 0xF0F & 0xF10 = 0xF00.
    return (shifted & (shifted + 1)) == 0;
}

} // namespace

struct BmpDecoder::Context : DecoderState {
    using DecoderState::DecoderState;
    Header header;
    bool headerRead = false;
    OSErr readHeader();
    OSErr readInfoHeader(ByteReader& in);
    OSErr readPalette(ByteReader& in);
    OSErr checkHeader();
    OSErr readPlain(PixelImage& out, ProgressSink* progress);
    OSErr readRle(PixelImage& out, ProgressSink* progress);
    // Maps file rows to output rows: in a bottom-up file of height 10, file row 0 goes to output
    // row 9.
    int targetRow(int row) const { return header.topDown ? row : header.height - 1 - row; }
};

BmpDecoder::BmpDecoder(std::span<const uint8_t> data, const DecodeLimits& limits)
    : m_context(std::make_unique<Context>(data, limits))
{
}

BmpDecoder::~BmpDecoder() = default;

// Accepts data that starts with BM and whose info header size, the little-endian word at offset 14
// just after the file header, is one of the known header lengths.
bool BmpDecoder::sniff(std::span<const uint8_t> data)
{
    if (data.size() < 18 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t headerSize = uint32_t(data[14]) | (uint32_t(data[15]) << 8) |
                                (uint32_t(data[16]) << 16) | (uint32_t(data[17]) << 24);
    return headerSize == 12 || headerSize == 16 || headerSize == 40 || headerSize == 52 ||
           headerSize == 56 || headerSize == 64 || headerSize == 108 || headerSize == 124;
}

OSErr BmpDecoder::Context::readInfoHeader(ByteReader& in)
{
    Header& h = header;
    // The 12-byte core header stores unsigned 16-bit sizes and has no compression field, so
    // compression stays kRgb and the image is bottom-up.
    if (h.headerSize == 12) {
        uint16_t w = 0, ht = 0, planes = 0, bits = 0;
        in.readU16LE(w);
        in.readU16LE(ht);
        in.readU16LE(planes);
        in.readU16LE(bits);
        h.width = w;
        h.height = ht;
        h.bits = bits;
        return in.failed() ? OSErr(codecBadDataErr) : OSErr(noErr);
    }
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bits = 0;
    uint32_t imageSize = 0;
    in.readS32LE(width);
    in.readS32LE(height);
    in.readU16LE(planes);
    in.readU16LE(bits);
    in.readU32LE(h.compression);
    in.readU32LE(imageSize);
    in.readU32LE(h.xPerMetre);
    in.readU32LE(h.yPerMetre);
    in.readU32LE(h.paletteSize);
    // INT_MIN is refused because negating it for a top-down height would overflow.
    if (in.failed() || height == INT_MIN || width <= 0)
        return codecBadDataErr;
    h.width = width;
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    h.bits = bits;
    const bool masksInHeader = h.headerSize >= 52 && h.headerSize != 64; // OS/2 2.x has none
    // With alpha bit fields, or a header of 56 bytes or more, there is a fourth mask for alpha;
    // otherwise only red, green and blue masks are read.
    const int maskCount = h.compression == kAlphaBitFields || h.headerSize >= 56 ? 4 : 3;
    if (masksInHeader || h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // The masks always sit at file offset 54, just past a 40-byte info header, whether they
        // lie inside a larger header or follow a plain one.
        in.seek(14 + 40);
        for (int i = 0; i < maskCount; ++i)
            in.readU32LE(h.masks[i]);
    }
    if (in.failed())
        return codecBadDataErr;
    if (!masksInHeader && h.compression == kBitFields)
        h.headerSize += 12; // the masks stand between the header and the palette
    // Four masks (16 bytes) follow for alpha bit fields, so the palette starts that much later.
    if (!masksInHeader && h.compression == kAlphaBitFields)
        h.headerSize += 16;
    return noErr;
}

OSErr BmpDecoder::Context::readPalette(ByteReader& in)
{
    Header& h = header;
    const bool core = h.headerSize == 12;
    // Direct-colour images get no palette, so a stored palette count has no effect on them.
    if (h.bits > 8) {
        h.paletteSize = 0;
        return noErr;
    }
    const uint32_t full = 1u << h.bits;
    // A count of zero, or one larger than the depth allows, means a full palette. At 4 bits a
    // stored 300 becomes 16, which also keeps the count within the 256-entry array.
    h.paletteSize = h.paletteSize == 0 || h.paletteSize > full ? full : h.paletteSize;
    in.seek(14 + h.headerSize);
    for (uint32_t i = 0; i < h.paletteSize; ++i) {
        uint8_t b = 0, g = 0, r = 0, pad = 0;
        in.readU8(b);
        in.readU8(g);
        in.readU8(r);
        // Core-header palettes use 3-byte entries; all other headers add a pad byte.
        if (!core)
            in.readU8(pad);
        h.palette[i] = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
    return in.failed() ? OSErr(codecBadDataErr) : OSErr(noErr);
}

OSErr BmpDecoder::Context::checkHeader()
{
    const Header& h = header;
    const bool indexed = h.bits == 1 || h.bits == 4 || h.bits == 8;
    const bool direct = h.bits == 16 || h.bits == 24 || h.bits == 32;
    if ((!indexed && !direct) || h.width <= 0 || h.height <= 0)
        return codecBadDataErr;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // RLE8 requires 8 bits and RLE4 requires 4 bits, and RLE data must be bottom-up.
    if ((h.compression == kRle8 && h.bits != 8) || (h.compression == kRle4 && h.bits != 4) ||
        (rle && h.topDown))
        return codecBadDataErr;
    const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
    if (!rle && h.compression != kRgb && !fields)
        return codecBadDataErr;
    // Bit fields apply only from 16 bits up, and each mask must be one unbroken run so that
    // Channel can read it.
    if (fields && (h.bits < 16 || !contiguous(h.masks[0]) || !contiguous(h.masks[1]) ||
                   !contiguous(h.masks[2]) || !contiguous(h.masks[3])))
        return codecBadDataErr;
    // checkSize applies the decode limits to the dimensions before any pixel buffer is allocated.
    if (const OSErr tooLarge = checkSize(uint64_t(h.width), uint64_t(h.height)); tooLarge != noErr)
        return tooLarge;
    // readPlain subtracts pixelOffset from the data size and readRle takes a subspan at it, and
    // both rely on this bound.
    if (h.pixelOffset >= data.size())
        return codecBadDataErr;
    return noErr;
}

OSErr BmpDecoder::Context::readHeader()
{
    // Later calls return the earlier result: noErr once the header is parsed, or the error stored
    // by fail.
    if (headerRead || error != noErr)
        return error;
    if (!sniff(data))
        return fail(codecBadDataErr);
    ByteReader in(data);
    // Skips the signature, the file size and the two reserved 16-bit fields to reach the pixel
    // data offset.
    in.skip(10);
    in.readU32LE(header.pixelOffset);
    in.readU32LE(header.headerSize);
    if (const OSErr e = readInfoHeader(in); e != noErr)
        return fail(e);
    if (header.compression == kRgb) {
        // Plain pixels: the published masks of 16 and 32 bits; a header's masks do not count.
        const bool sixteen = header.bits == 16;
        header.masks[0] = sixteen ? 0x7C00 : 0x00FF0000;
        header.masks[1] = sixteen ? 0x03E0 : 0x0000FF00;
        header.masks[2] = sixteen ? 0x001F : 0x000000FF;
        header.masks[3] = 0;
    }
    // The palette is read after the masks, so headerSize, already extended past any trailing
    // masks, points at the palette's start.
    if (const OSErr e = readPalette(in); e != noErr)
        return fail(e);
    if (const OSErr e = checkHeader(); e != noErr)
        return fail(e);
    headerRead = true;
    return noErr;
}

Result<ImageInfo> BmpDecoder::info(uint32_t index)
{
    Context& c = *m_context;
    // A BMP holds a single image, so only index 0 exists.
    if (index != 0)
        return Result<ImageInfo>::failure(paramErr);
    if (const OSErr error = c.readHeader(); error != noErr)
        return Result<ImageInfo>::failure(error);
    const Header& h = c.header;
    ImageInfo info;
    info.width = h.width;
    info.height = h.height;
    info.hasAlpha = h.bits >= 16 && h.masks[3] != 0;
    // Depth is 32 when a mask gives alpha, 24 for 32-bit pixels without alpha, and otherwise the
    // file's bit count.
    info.depth = info.hasAlpha ? 32 : h.bits == 32 ? 24 : h.bits;
    info.hRes = fixedResolutionPerMetre(h.xPerMetre);
    info.vRes = fixedResolutionPerMetre(h.yPerMetre);
    info.codecName = "BMP";
    info.codecType = fourCC("WRLE");
    return info;
}

OSErr BmpDecoder::Context::readPlain(PixelImage& out, ProgressSink* progress)
{
    const Header& h = header;
    // Rows are padded to whole 32-bit words: 5 pixels at 4 bits take 20 bits, giving (20+31)/32*4
    // = 4 bytes.
    const uint64_t rowBytes = ((uint64_t(h.width) * uint64_t(h.bits) + 31) / 32) * 4;
    // The whole pixel area is checked once here, so the loops below read without bounds checks per
    // pixel.
    if (rowBytes * uint64_t(h.height) > data.size() - h.pixelOffset)
        return codecBadDataErr;
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    ProgressMeter meter(progress, uint64_t(h.height));
    for (int row = 0; row < h.height; ++row) {
        const uint8_t* source = data.data() + h.pixelOffset + uint64_t(row) * rowBytes;
        uint8_t* target = out.row(targetRow(row));
        for (int x = 0; x < h.width; ++x, target += 4) {
            uint32_t argb = 0;
            if (h.bits <= 8) {
                const uint64_t bit = uint64_t(x) * uint64_t(h.bits);
                // Pixels are packed from the high bit. At 1 bit, x = 3 is bit 3, which is shifted
                // down by 8-1-3 = 4 and masked to one bit. At 4 bits, x = 1 takes the low nibble.
                const uint32_t index = (source[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
                argb = index < h.paletteSize ? h.palette[index] : 0xFF000000u;
            } else {
                const uint8_t* p = source + std::size_t(x) * std::size_t(h.bits / 8);
                // Builds the little-endian pixel value, 2, 3 or 4 bytes wide, for the masks to
                // read.
                uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
                if (h.bits >= 24)
                    v |= uint32_t(p[2]) << 16;
                if (h.bits == 32)
                    v |= uint32_t(p[3]) << 24;
                // 24 bits are blue, green, red bytes: the value is already 0x00RRGGBB.
                argb = h.bits == 24 ? (0xFF000000u | v)
                                    : (uint32_t(alpha.read(v, 0xFF)) << 24) | (uint32_t(red.read(v, 0)) << 16) |
                                          (uint32_t(green.read(v, 0)) << 8) | blue.read(v, 0);
            }
            target[0] = uint8_t(argb >> 24);
            target[1] = uint8_t(argb >> 16);
            target[2] = uint8_t(argb >> 8);
            target[3] = uint8_t(argb);
        }
        // The meter can stop the decode between rows, and its code is returned unchanged.
        if (const OSErr stop = meter.advance(uint64_t(row) + 1); stop != noErr)
            return stop;
    }
    return noErr;
}

// RLE8 and RLE4: runs and absolute stretches, with end-of-line, end-of-bitmap and delta
// escapes; every write is checked against the image and every read against the data. Pixels
// beyond the right edge are dropped and x stops at the edge, so that a line of endless runs
// costs no more than its bytes and never carries x past what an int holds.
OSErr BmpDecoder::Context::readRle(PixelImage& out, ProgressSink* progress)
{
    const Header& h = header;
    // Clears the image first, so pixels that no run or delta reaches stay zero.
    out.clear(0);
    ByteReader in(data.subspan(h.pixelOffset));
    const bool four = h.compression == kRle4;
    int x = 0;
    int row = 0;
    // Writes one palette colour at the cursor and drops it if it falls outside the image; x
    // advances in either case.
    auto put = [&](uint32_t index) {
        if (x < h.width && row < h.height) {
            const uint32_t argb = index < h.paletteSize ? h.palette[index] : 0xFF000000u;
            uint8_t* p = out.row(targetRow(row)) + std::size_t(x) * 4;
            p[0] = uint8_t(argb >> 24);
            p[1] = uint8_t(argb >> 16);
            p[2] = uint8_t(argb >> 8);
            p[3] = uint8_t(argb);
        }
        ++x;
    };
    ProgressMeter meter(progress, uint64_t(h.height));
    while (row < h.height) {
        uint8_t count = 0, value = 0;
        if (!in.readU8(count) || !in.readU8(value))
            return codecBadDataErr;
        // An encoded run repeats value count times. In RLE4 the two nibbles alternate, high first,
        // so a count of 3 with 0xAB gives A, B, A.
        if (count > 0) {
            for (int i = 0; i < count && x < h.width; ++i)
                put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0 || value == 1) { // end of line, end of bitmap
            x = 0;
            ++row;
            if (const OSErr stop = meter.advance(uint64_t(row)); stop != noErr)
                return stop;
            if (value == 1)
                break;
        } else if (value == 2) {
            uint8_t dx = 0, dy = 0;
            if (!in.readU8(dx) || !in.readU8(dy))
                return codecBadDataErr;
            // A delta moves dx pixels right and dy rows down. x is clamped to the width, and
            // moving past the last row ends the loop.
            x = std::min(x + dx, h.width);
            row += dy;
        } else {
            // In absolute mode, value pixels follow, two per byte in RLE4, padded to an even byte
            // count: 5 RLE4 pixels take 3 bytes plus 1 pad byte.
            const std::size_t bytes = four ? (value + 1u) / 2u : value;
            std::span<const uint8_t> run;
            if (!in.readSpan(bytes, run) || !in.skip(bytes % 2))
                return codecBadDataErr;
            for (int i = 0; i < value && x < h.width; ++i)
                put(four ? ((i % 2 == 0) ? run[std::size_t(i / 2)] >> 4 : run[std::size_t(i / 2)] & 0x0F)
                         : run[std::size_t(i)]);
        }
    }
    // Reaching the last row without an end-of-bitmap escape also succeeds; running out of data
    // first returns codecBadDataErr.
    return noErr;
}

OSErr BmpDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    Context& c = *m_context;
    if (index != 0)
        return paramErr;
    if (const OSErr error = c.readHeader(); error != noErr)
        return error;
    // Allocation happens only after readHeader has passed the dimensions through checkSize.
    if (!out.allocate(c.header.width, c.header.height))
        return memFullErr;
    const bool rle = c.header.compression == kRle8 || c.header.compression == kRle4;
    const OSErr result = rle ? c.readRle(out, progress) : c.readPlain(out, progress);
    // A failed decode leaves no partial image in out.
    if (result != noErr)
        out.reset();
    // Only bad data goes through fail, as header errors do; other codes, such as a stop from the
    // meter, are returned without it.
    return result == codecBadDataErr ? c.fail(result) : result;
}

} // namespace qtime
