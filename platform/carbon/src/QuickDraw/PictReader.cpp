/*
 * Reads a version 2 PICT from a byte span and plays it onto a PictCanvas. readHeader checks the
 * frame, the version opcode and the header opcode once; play then reads word-aligned opcodes up to
 * a limit until OpEndPic. A table gives each opcode's data length: most are measured and skipped,
 * while the clip region, colours, rectangles and pixel records are parsed, the pixels decoded row
 * by row into 0xAARRGGBB values for the canvas. The first error is kept in m_error and returned
 * from then on, and a canvas error stops the loop too.
 */
#include "PictReader.h"

#include "ClassicColor.h"
#include "PackBits.h"
#include "Surface.h"

#include <algorithm>

namespace qd
{

namespace
{

// How the data of an opcode is measured. Opcodes of kind Handled are read by the reader itself.
enum class Measure {
    Fixed,       // `bytes` bytes
    Scaled,      // (opcode >> 8) * 2 bytes
    WordLength,  // a 16-bit length, then that many bytes
    LongLength,  // a 32-bit length, then that many bytes
    Text,        // `bytes` bytes, a count byte, then that many bytes
    Polygon,     // a 16-bit size that counts itself, then the rest
    RegionData,  // a region
    LongComment, // a kind, a 16-bit length, then that many bytes
    PixPat,      // a pixel pattern
    Handled,
};

// The range first..last is inclusive; bytes matters only for Fixed and Text.
struct OpcodeRule {
    uint16_t first;
    uint16_t last;
    Measure measure;
    uint16_t bytes;
};

// The opcodes of PICT version 2 and how long their data is.
constexpr OpcodeRule kOpcodeRules[] = {
    {0x0000, 0x0000, Measure::Fixed, 0},       // NOP
    {0x0001, 0x0001, Measure::Handled, 0},     // ClipRgn
    {0x0002, 0x0002, Measure::Fixed, 8},       // BkPat
    {0x0003, 0x0003, Measure::Fixed, 2},       // TxFont
    {0x0004, 0x0004, Measure::Fixed, 1},       // TxFace
    {0x0005, 0x0005, Measure::Fixed, 2},       // TxMode
    {0x0006, 0x0007, Measure::Fixed, 4},       // SpExtra, PnSize
    {0x0008, 0x0008, Measure::Fixed, 2},       // PnMode
    {0x0009, 0x000A, Measure::Fixed, 8},       // PnPat, FillPat
    {0x000B, 0x000C, Measure::Fixed, 4},       // OvSize, Origin
    {0x000D, 0x000D, Measure::Fixed, 2},       // TxSize
    {0x000E, 0x000F, Measure::Handled, 0},     // FgColor, BkColor
    {0x0010, 0x0010, Measure::Fixed, 8},       // TxRatio
    {0x0011, 0x0011, Measure::Handled, 0},     // VersionOp: only at the start
    {0x0012, 0x0014, Measure::PixPat, 0},      // BkPixPat, PnPixPat, FillPixPat
    {0x0015, 0x0016, Measure::Fixed, 2},       // PnLocHFrac, ChExtra
    {0x0017, 0x0019, Measure::Fixed, 0},       // reserved
    {0x001A, 0x001B, Measure::Handled, 0},     // RGBFgCol, RGBBkCol
    {0x001C, 0x001C, Measure::Fixed, 0},       // HiliteMode
    {0x001D, 0x001D, Measure::Fixed, 6},       // HiliteColor
    {0x001E, 0x001E, Measure::Fixed, 0},       // DefHilite
    {0x001F, 0x001F, Measure::Fixed, 6},       // OpColor
    {0x0020, 0x0020, Measure::Fixed, 8},       // Line
    {0x0021, 0x0021, Measure::Fixed, 4},       // LineFrom
    {0x0022, 0x0022, Measure::Fixed, 6},       // ShortLine
    {0x0023, 0x0023, Measure::Fixed, 2},       // ShortLineFrom
    {0x0024, 0x0027, Measure::WordLength, 0},  // reserved
    {0x0028, 0x0028, Measure::Text, 4},        // LongText
    {0x0029, 0x002A, Measure::Text, 1},        // DHText, DVText
    {0x002B, 0x002B, Measure::Text, 2},        // DHDVText
    {0x002C, 0x002F, Measure::WordLength, 0},  // fontName, lineJustify, glyphState, reserved
    {0x0030, 0x003F, Measure::Handled, 0},     // rectangles and same rectangles
    {0x0040, 0x0047, Measure::Fixed, 8},       // round rectangles
    {0x0048, 0x004F, Measure::Fixed, 0},       // same round rectangles
    {0x0050, 0x0057, Measure::Fixed, 8},       // ovals
    {0x0058, 0x005F, Measure::Fixed, 0},       // same ovals
    {0x0060, 0x0067, Measure::Fixed, 12},      // arcs
    {0x0068, 0x006F, Measure::Fixed, 4},       // same arcs
    {0x0070, 0x0077, Measure::Polygon, 0},     // polygons
    {0x0078, 0x007F, Measure::Fixed, 0},       // same polygons
    {0x0080, 0x0087, Measure::RegionData, 0},  // regions
    {0x0088, 0x008F, Measure::Fixed, 0},       // same regions
    {0x0090, 0x0091, Measure::Handled, 0},     // BitsRect, BitsRgn
    {0x0092, 0x0097, Measure::WordLength, 0},  // reserved
    {0x0098, 0x009B, Measure::Handled, 0},     // PackBitsRect/Rgn, DirectBitsRect/Rgn
    {0x009C, 0x009F, Measure::WordLength, 0},  // reserved
    {0x00A0, 0x00A0, Measure::Fixed, 2},       // ShortComment
    {0x00A1, 0x00A1, Measure::LongComment, 0}, // LongComment
    {0x00A2, 0x00AF, Measure::WordLength, 0},  // reserved
    {0x00B0, 0x00CF, Measure::Fixed, 0},       // reserved
    {0x00D0, 0x00FE, Measure::LongLength, 0},  // reserved
    {0x00FF, 0x00FF, Measure::Handled, 0},     // OpEndPic
    {0x0100, 0x7FFF, Measure::Scaled, 0},      // reserved (HeaderOp 0x0C00 among them)
    {0x8000, 0x80FF, Measure::Fixed, 0},       // reserved
    {0x8100, 0xFFFF, Measure::LongLength, 0},  // reserved, QuickTime data
};

// Every 16-bit value lies in exactly one range of the table, so the first match is the only one.
const OpcodeRule& ruleOf(uint16_t opcode)
{
    for (const OpcodeRule& rule : kOpcodeRules) {
        if (opcode >= rule.first && opcode <= rule.last)
            return rule;
    }
    return kOpcodeRules[0]; // unreachable: the table covers every value
}

constexpr uint16_t kVersionOp = 0x0011;
constexpr uint16_t kVersion2 = 0x02FF;
// The word a version 1 picture has where version 2 has the version opcode, so it can be reported
// as an unsupported version rather than a bad header.
constexpr uint16_t kVersion1Start = 0x1101;
constexpr uint16_t kHeaderOp = 0x0C00;
constexpr uint16_t kEndOp = 0x00FF;
// The length of the header opcode's data; its first two bytes are the header version read
// separately.
constexpr size_t kHeaderOpBytes = 24;
constexpr int kPixMapFlag = 0x8000;
// Bit 15 of a row-bytes word marks a pixel map and bit 14 is reserved, so the row bytes themselves
// are the low 14 bits.
constexpr int kRowBytesMask = 0x3FFF;

// ---- Rows of unpacked pixel data into 0xAARRGGBB values ----

void interleaved32(const uint8_t* in, int width, bool alpha, uint32_t* out)
{
    // Each pixel is four bytes, alpha first; the alpha byte is used only when asked for, otherwise
    // the pixel is opaque.
    for (int x = 0; x < width; ++x, in += 4)
        out[x] = (alpha ? uint32_t(in[0]) << 24 : 0xFF000000u) | (uint32_t(in[1]) << 16) |
                 (uint32_t(in[2]) << 8) | in[3];
}

void planar32(const uint8_t* in, int width, int cmpCount, uint32_t* out)
{
    // Planes follow one another, each width bytes long: with width 10 and four components alpha is
    // bytes 0 to 9, red 10 to 19, green 20 to 29 and blue 30 to 39; with three, red starts at the
    // first byte.
    const uint8_t* a = cmpCount == 4 ? in : nullptr;
    const uint8_t* r = in + (cmpCount - 3) * width;
    const uint8_t* g = r + width;
    const uint8_t* b = g + width;
    for (int x = 0; x < width; ++x)
        out[x] = (a ? uint32_t(a[x]) << 24 : 0xFF000000u) | (uint32_t(r[x]) << 16) |
                 (uint32_t(g[x]) << 8) | b[x];
}

void rgb24(const uint8_t* in, int width, uint32_t* out)
{
    for (int x = 0; x < width; ++x, in += 3)
        out[x] = 0xFF000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
}

void x555(const uint8_t* in, int width, uint32_t* out)
{
    // Each pixel is a big-endian 16-bit word handed to Surface::from555.
    for (int x = 0; x < width; ++x, in += 2)
        out[x] = Surface::from555(uint16_t((in[0] << 8) | in[1]));
}

void indexed(const uint8_t* in, int width, int pixelSize, const std::array<uint32_t, 256>& lut,
             uint32_t* out)
{
    // Pixels are packed from the high bit down: at 2 bits per pixel, pixel 5 starts at bit 10, so
    // byte 1 shifted right by 8 - 2 - 2 = 4 and masked with 3.
    const int mask = (1 << pixelSize) - 1;
    for (int x = 0; x < width; ++x) {
        const int bit = x * pixelSize;
        const int shift = 8 - pixelSize - bit % 8;
        out[x] = lut[size_t((in[bit / 8] >> shift) & mask)];
    }
}

} // namespace

PictReader::PictReader(std::span<const uint8_t> data, Limits limits) : m_in(data), m_limits(limits)
{
}

PictError PictReader::fail(PictError error)
{
    // Only the first error is recorded; later calls return it unchanged.
    if (m_error == PictError::None)
        m_error = error;
    return m_error;
}

PictError PictReader::failRead()
{
    return fail(PictError::Truncated);
}

PictError PictReader::readHeader()
{
    // Once read, the header is not read again; a second call returns None, or the stored error.
    if (m_headerRead || m_error != PictError::None)
        return m_error;
    uint16_t picSize = 0;
    uint16_t opcode = 0;
    if (!m_in.readU16(picSize) || !m_in.readRect(m_frame) || !m_in.readU16(opcode))
        return failRead();
    // An empty or inverted frame is refused before the version is looked at.
    if (m_frame.bottom <= m_frame.top || m_frame.right <= m_frame.left)
        return fail(PictError::BadFrame);
    if (opcode == kVersion1Start)
        return fail(PictError::UnsupportedVersion);
    if (opcode != kVersionOp)
        return fail(PictError::BadHeader);
    uint16_t version = 0;
    if (!m_in.readU16(version))
        return failRead();
    if (version != kVersion2)
        return fail(PictError::UnsupportedVersion);
    int16_t headerVersion = 0;
    // The header version is read only after the header opcode is seen, so missing data and a wrong
    // opcode give different errors.
    if (!m_in.readU16(opcode) || (opcode == kHeaderOp && !m_in.readS16(headerVersion)))
        return failRead();
    if (opcode != kHeaderOp || (headerVersion != -1 && headerVersion != -2))
        return fail(PictError::BadHeader);
    // Two of the header opcode's 24 bytes were consumed as the header version.
    if (!m_in.skip(kHeaderOpBytes - 2))
        return failRead();
    m_headerRead = true;
    return PictError::None;
}

PictError PictReader::play(PictCanvas& canvas)
{
    if (readHeader() != PictError::None)
        return m_error;
    bool done = false;
    while (!done) {
        // Counted before each read, so OpEndPic counts too: with a limit of N the N+1th opcode
        // fails.
        if (++m_opcodes > m_limits.maxOpcodes)
            return fail(PictError::TooManyOpcodes);
        uint16_t opcode = 0;
        // Opcodes start at even offsets, so an odd byte left by the previous opcode's data is
        // passed over first.
        if (!m_in.alignEven() || !m_in.readU16(opcode))
            return failRead();
        if (readOpcode(canvas, opcode, done) != PictError::None)
            return m_error;
        // The canvas is asked after every opcode, so its budget failure ends play right after the
        // opcode that caused it and becomes the reader's error.
        if (canvas.status() != PictError::None)
            return fail(canvas.status());
    }
    return PictError::None;
}

PictError PictReader::readOpcode(PictCanvas& canvas, uint16_t opcode, bool& done)
{
    // Every opcode with a measured length is skipped without drawing anything.
    if (ruleOf(opcode).measure != Measure::Handled)
        return skipOpcode(opcode);
    switch (opcode) {
    case kEndOp:
        done = true;
        return PictError::None;
    case kVersionOp:
        // A version opcode after the header is out of place.
        return fail(PictError::BadOpcode);
    case 0x0001:
        if (readRegion(m_clip) != PictError::None)
            return m_error;
        // The canvas gets a pointer to m_clip, which the next clip opcode overwrites, matching
        // setClip's valid-until-next-call rule.
        canvas.setClip(&m_clip);
        return PictError::None;
    case 0x000E:
    case 0x000F:
    case 0x001A:
    case 0x001B:
        return readColor(opcode);
    default:
        break;
    }
    // What remains are the rectangle opcodes and the pixel opcodes 0x90, 0x91 and 0x98 to 0x9B.
    if (opcode >= 0x0030 && opcode <= 0x003F)
        return readRectOp(canvas, opcode);
    return readBits(canvas, opcode);
}

PictError PictReader::skipOpcode(uint16_t opcode)
{
    const OpcodeRule& rule = ruleOf(opcode);
    uint16_t word = 0;
    uint32_t length = 0;
    uint8_t count = 0;
    Region ignored;
    switch (rule.measure) {
    case Measure::Fixed:
        return m_in.skip(rule.bytes) ? PictError::None : failRead();
    case Measure::Scaled:
        // The high byte gives words of data: the header opcode 0x0C00 skips 12 * 2 = 24 bytes.
        return m_in.skip(size_t(opcode >> 8) * 2) ? PictError::None : failRead();
    case Measure::WordLength:
        return m_in.readU16(word) ? skipCounted(word) : failRead();
    case Measure::LongLength:
        return m_in.readU32(length) ? skipCounted(length) : failRead();
    case Measure::Text:
        // The fixed part comes before the count byte: DHDVText skips 2 bytes, reads a count, then
        // skips that many.
        return m_in.skip(rule.bytes) && m_in.readU8(count) ? skipCounted(count) : failRead();
    case Measure::Polygon:
        if (!m_in.readU16(word))
            return failRead();
        // The size counts its own word, so size 18 skips the 16 bytes still ahead; sizes below 10
        // are refused.
        return word < 10 ? fail(PictError::BadOpcode) : skipCounted(word - 2u);
    case Measure::RegionData:
        // A region is fully parsed and checked even though it is discarded.
        return readRegion(ignored);
    case Measure::LongComment:
        return m_in.skip(2) && m_in.readU16(word) ? skipCounted(word) : failRead();
    case Measure::PixPat:
        return skipPixPat();
    case Measure::Handled:
        break;
    }
    return fail(PictError::BadOpcode);
}

PictError PictReader::skipCounted(uint64_t length)
{
    // A length longer than what remains is LengthPastEnd rather than Truncated.
    if (length > m_in.remaining())
        return fail(PictError::LengthPastEnd);
    return m_in.skip(size_t(length)) ? PictError::None : failRead();
}

PictError PictReader::readRegion(Region& region)
{
    uint16_t size = 0;
    // Peeked rather than read, because the region's size counts its own word and the parsed bytes
    // start with it.
    if (!m_in.peekU16(size))
        return failRead();
    if (size > m_in.remaining())
        return fail(PictError::LengthPastEnd);
    std::span<const uint8_t> bytes;
    if (size < 10 || !m_in.readBytes(size, bytes))
        return fail(PictError::BadRegion);
    const PictError error = Region::parse(bytes, true, region);
    return error == PictError::None ? error : fail(error);
}

PictError PictReader::readColor(uint16_t opcode)
{
    RGBColor color{};
    if (opcode == 0x000E || opcode == 0x000F) {
        uint32_t classic = 0;
        if (!m_in.readU32(classic))
            return failRead();
        // The classic colour arrives as a 32-bit value and is turned into RGB by classicColor.
        color = classicColor(int32_t(classic));
    } else if (!m_in.readU16(color.red) || !m_in.readU16(color.green) ||
               !m_in.readU16(color.blue)) {
        return failRead();
    }
    (opcode == 0x000E || opcode == 0x001A ? m_fore : m_back) = color;
    return PictError::None;
}

// Of the rectangle opcodes only paint (0x31) and erase (0x32) leave pixels behind without a
// pen or pattern; the others are read and not drawn. 0x38 to 0x3F reuse the last rectangle.
PictError PictReader::readRectOp(PictCanvas& canvas, uint16_t opcode)
{
    if (opcode < 0x0038 && !m_in.readRect(m_lastRect))
        return failRead();
    // The low three bits pick the verb: 0x39 paints the last rectangle with the foreground colour,
    // 0x3A erases it with the background.
    const int verb = opcode & 7;
    if (verb == 1)
        canvas.fillRect(m_lastRect, m_fore);
    else if (verb == 2)
        canvas.fillRect(m_lastRect, m_back);
    return PictError::None;
}

PictError PictReader::skipPixPat()
{
    uint16_t patType = 0;
    // The eight skipped bytes are the one-bit pattern that every pattern type carries.
    if (!m_in.readU16(patType) || !m_in.skip(8))
        return failRead();
    if (patType == 2) // dither pattern: an RGB colour
        return m_in.skip(6) ? PictError::None : failRead();
    // Types other than 1 and 2 cannot be measured.
    if (patType != 1)
        return fail(PictError::BadOpcode);
    PixelLayout layout;
    ColorLookup lookup{};
    // A pattern's pixel map is checked as an indexed one and its rows are read with no canvas,
    // always as packed, only to reach the end of its data.
    if (readLayout(false, layout) != PictError::None || readColorTable(lookup) != PictError::None ||
        checkLayout(false, layout) != PictError::None)
        return m_error;
    return readRows(nullptr, layout, lookup, true);
}

// 0x90/0x91 unpacked, 0x98/0x99 packed indexed, 0x9A/0x9B packed direct; odd ones carry a mask.
PictError PictReader::readBits(PictCanvas& canvas, uint16_t opcode)
{
    const bool direct = opcode >= 0x009A;
    const bool packed = opcode >= 0x0098;
    // For example 0x9B is direct, packed and masked; 0x90 is none of these.
    const bool masked = (opcode & 1) != 0;
    if (direct && !m_in.skip(4)) // baseAddr
        return failRead();
    PixelLayout layout;
    ColorLookup lookup{};
    // The default table is opaque black with index 0 the background and 1 the foreground colour,
    // so a plain bit map draws in the current colours; a pixel map's table overwrites it.
    lookup.fill(0xFF000000u);
    lookup[0] = opaquePixel(m_back);
    lookup[1] = opaquePixel(m_fore);
    if (readLayout(direct, layout) != PictError::None)
        return m_error;
    if (!direct && layout.isPixMap && readColorTable(lookup) != PictError::None)
        return m_error;
    PictBits bits{layout.bounds, {}, {}, 0, nullptr};
    if (!m_in.readRect(bits.srcRect) || !m_in.readRect(bits.dstRect) || !m_in.readS16(bits.mode))
        return failRead();
    Region mask;
    // The mask comes before the pixel data and must be read before checkLayout and beginBits.
    if (masked && readRegion(mask) != PictError::None)
        return m_error;
    if (checkLayout(direct, layout) != PictError::None)
        return m_error;
    // The mask lives in this frame until endBits returns, as PictBits requires.
    bits.mask = masked ? &mask : nullptr;
    canvas.beginBits(bits);
    // A row error lands in m_error, returned below; endBits still runs so the canvas can release
    // what beginBits set up.
    readRows(&canvas, layout, lookup, packed);
    canvas.endBits();
    return m_error;
}

PictError PictReader::readLayout(bool direct, PixelLayout& layout)
{
    uint16_t rowBytes = 0;
    if (!m_in.readU16(rowBytes) || !m_in.readRect(layout.bounds))
        return failRead();
    layout.isPixMap = (rowBytes & kPixMapFlag) != 0;
    layout.rowBytes = rowBytes & kRowBytesMask;
    // For example 0xC010 is a pixel map with 16 row bytes and the reserved bit set.
    layout.reservedBit = (rowBytes & (kRowBytesMask + 1)) != 0;
    // A plain bit map carries none of the pixel map fields; a direct opcode needs a pixel map.
    if (!layout.isPixMap)
        return direct ? fail(PictError::BadPixMap) : PictError::None;
    int16_t packType = 0;
    int16_t pixelSize = 0;
    int16_t cmpCount = 0;
    // pmVersion; packType; packSize, hRes, vRes; pixelType; pixelSize; cmpCount; cmpSize;
    // planeBytes, pmTable, pmReserved.
    if (!m_in.skip(2) || !m_in.readS16(packType) || !m_in.skip(14) || !m_in.readS16(pixelSize) ||
        !m_in.readS16(cmpCount) || !m_in.skip(14))
        return failRead();
    layout.packType = packType;
    layout.pixelSize = pixelSize;
    layout.cmpCount = cmpCount;
    return PictError::None;
}

PictError PictReader::readColorTable(ColorLookup& lookup)
{
    uint16_t flags = 0;
    int16_t size = 0;
    if (!m_in.skip(4) || !m_in.readU16(flags) || !m_in.readS16(size))
        return failRead();
    // The size is the entry count minus one: -1 means no entries and 255 means 256.
    if (size < -1 || size > 255)
        return fail(PictError::BadColorTable);
    // Each entry is 8 bytes, so all entries must fit before any is read: size 15 needs 128 bytes.
    if (size_t(size + 1) * 8 > m_in.remaining())
        return fail(PictError::LengthPastEnd);
    // With flag bit 15 set entries are placed by their position; otherwise by their value word,
    // and values of 256 or more are dropped.
    const bool byPosition = (flags & 0x8000) != 0;
    for (int i = 0; i <= size; ++i) {
        uint16_t value = 0;
        RGBColor color{};
        if (!m_in.readU16(value) || !m_in.readU16(color.red) || !m_in.readU16(color.green) ||
            !m_in.readU16(color.blue))
            return failRead();
        const size_t index = byPosition ? size_t(i) : size_t(value);
        if (index < lookup.size())
            lookup[index] = opaquePixel(color);
    }
    return PictError::None;
}

PictError PictReader::checkLayout(bool direct, PixelLayout& layout)
{
    const Rect& b = layout.bounds;
    if (b.bottom <= b.top || b.right <= b.left || layout.rowBytes == 0)
        return fail(PictError::BadPixMap);
    const int width = b.right - b.left;
    if (direct) {
        // A packType of 0 means the default packing for the depth: 4 at 32 bits and 3 at 16 bits.
        if (layout.pixelSize == 32 && layout.packType == 0)
            layout.packType = 4;
        if (layout.pixelSize == 16 && layout.packType == 0)
            layout.packType = 3;
        // Direct records accept 32 bits with three or four components, or 16 bits, each with its
        // own set of packing types.
        const bool ok32 = layout.pixelSize == 32 && (layout.cmpCount == 3 || layout.cmpCount == 4);
        if (!ok32 && layout.pixelSize != 16)
            return fail(PictError::UnsupportedDepth);
        const bool known = layout.pixelSize == 32 ? (layout.packType == 1 || layout.packType == 2 ||
                                                     layout.packType == 4)
                                                  : (layout.packType == 1 || layout.packType == 3);
        if (!known)
            return fail(PictError::BadPixMap);
    } else if (layout.pixelSize != 1 && layout.pixelSize != 2 && layout.pixelSize != 4 &&
               layout.pixelSize != 8) {
        return fail(PictError::UnsupportedDepth);
    }
    // Some writers let the row bytes of rows wider than 0x3FFF bytes run into bit 14.
    const int64_t bits = int64_t(width) * layout.pixelSize;
    // For example width 5000 at 32 bits needs 20000 row bytes; the low 14 bits hold 3616 with bit
    // 14 set, and adding 16384 restores 20000.
    if (int64_t(layout.rowBytes) * 8 < bits && layout.reservedBit)
        layout.rowBytes += kRowBytesMask + 1;
    if (int64_t(layout.rowBytes) * 8 < bits)
        return fail(PictError::BadPixMap);
    // The budget sums, over every pixel record of the picture, the larger of row bytes and four
    // bytes a pixel, times the rows.
    const uint64_t rowSize = uint64_t(std::max(layout.rowBytes, width * 4));
    m_pixelBytes += rowSize * uint64_t(b.bottom - b.top);
    if (m_pixelBytes > m_limits.maxPixelBytes)
        return fail(PictError::TooLarge);
    return PictError::None;
}

// Row data, as published: with fewer than 8 row bytes, or unpacked (packType 1, and packType 2
// at three bytes a pixel), each row is stored as it is; otherwise each row is a byte count (one
// byte when row bytes are at most 250, else two) and PackBits data: bytes, 16-bit words, or the
// component planes of 32-bit pixels (packType 4).
PictReader::RowCoding PictReader::publishedCoding(const PixelLayout& layout, bool packed)
{
    const bool unpackedType = layout.packType == 1 || shapeOf(layout, true).rgb;
    // The second field picks word counts: row bytes of 6 leave rows as stored, and 300 row bytes
    // mean two-byte counts.
    return {!packed || layout.rowBytes < 8 || unpackedType, layout.rowBytes > 250};
}

// As some converters write it: packed also below 8 row bytes, and a word count when the
// unpacked row exceeds 200 bytes.
PictReader::RowCoding PictReader::alternateCoding(const PixelLayout& layout, bool packed)
{
    const bool unpackedType = layout.packType == 1 || shapeOf(layout, true).rgb;
    // The count width follows the decoded row size, which for plane-packed 32-bit rows is the
    // width times the component count.
    return {!packed || unpackedType, shapeOf(layout, false).size > 200};
}

PictReader::RowShape PictReader::shapeOf(const PixelLayout& layout, bool raw)
{
    const size_t width = size_t(layout.bounds.right - layout.bounds.left);
    const bool direct32 = layout.isPixMap && layout.pixelSize == 32;
    RowShape shape;
    // packType 2 at 32 bits stores three bytes a pixel with no alpha, and is never PackBits data.
    shape.rgb = direct32 && layout.packType == 2;
    // Planes and words only describe PackBits data, so a raw row is neither.
    shape.planes = !raw && direct32 && layout.packType == 4;
    shape.words = !raw && layout.isPixMap && layout.pixelSize == 16;
    // needed is the fewest bytes that hold all pixels: 10 pixels at 1 bit need (10 + 7) / 8 = 2.
    shape.size = shape.planes ? width * size_t(layout.cmpCount)
                 : shape.rgb  ? width * 3
                              : size_t(layout.rowBytes);
    shape.needed =
        shape.planes || shape.rgb ? shape.size : (width * size_t(layout.pixelSize) + 7) / 8;
    return shape;
}

// Where the two codings differ, the one whose counts and PackBits data fit the bytes exactly,
// published first; rows stored as they are fit anything and come last.
PictReader::RowCoding PictReader::chooseCoding(const PixelLayout& layout, bool packed) const
{
    const RowCoding published = publishedCoding(layout, packed);
    const RowCoding alternate = alternateCoding(layout, packed);
    // The codings differ when one stores rows as they are and the other does not, or when both
    // pack but disagree on the count width.
    const bool differ = published.raw != alternate.raw ||
                        (!published.raw && published.wordCounts != alternate.wordCounts);
    if (!differ)
        return published;
    // A trial walks every row of the record and needs each count to be used up exactly; the
    // published coding is tried first.
    if (!published.raw && walkRows(layout, published))
        return published;
    if (!alternate.raw && walkRows(layout, alternate))
        return alternate;
    return published;
}

bool PictReader::walkRows(const PixelLayout& layout, RowCoding coding) const
{
    // The trial reads a copy, so the real position does not move.
    SpanReader in = m_in;
    const RowShape shape = shapeOf(layout, coding.raw);
    std::vector<uint8_t> row(shape.size);
    for (int y = layout.bounds.top; y < layout.bounds.bottom; ++y) {
        if (readRow(in, shape, coding, row, true) != PictError::None)
            return false;
    }
    return true;
}

PictError PictReader::readRow(SpanReader& in, const RowShape& shape, RowCoding coding,
                              std::span<uint8_t> row, bool exact)
{
    std::span<const uint8_t> data;
    if (coding.raw) {
        if (!in.readBytes(shape.size, data))
            return PictError::Truncated;
        std::copy(data.begin(), data.end(), row.begin());
        return PictError::None;
    }
    uint16_t count = 0;
    uint8_t shortCount = 0;
    if (coding.wordCounts ? !in.readU16(count) : !in.readU8(shortCount))
        return PictError::Truncated;
    count = coding.wordCounts ? count : shortCount;
    // A count beyond the remaining bytes is LengthPastEnd, so the read below always succeeds.
    if (count > in.remaining())
        return PictError::LengthPastEnd;
    in.readBytes(count, data);
    size_t used = 0;
    // Unpacking stops at shape.size bytes, and fails when fewer than shape.needed come out.
    const std::span<uint8_t> out = row.first(shape.size);
    const bool ok = shape.words ? PackBits::unpackWords(data, out, shape.needed, &used)
                                : PackBits::unpack(data, out, shape.needed, &used);
    // Trailing bytes inside a count are allowed when really reading, but make a trial fail.
    return ok && (!exact || used == data.size()) ? PictError::None : PictError::BadPackedRow;
}

void PictReader::convertRow(const PixelLayout& layout, const RowShape& shape,
                            const ColorLookup& lookup, const uint8_t* row, uint32_t* argb)
{
    const int width = layout.bounds.right - layout.bounds.left;
    if (shape.planes)
        planar32(row, width, layout.cmpCount, argb);
    else if (shape.rgb)
        rgb24(row, width, argb);
    else if (layout.isPixMap && layout.pixelSize == 32)
        interleaved32(row, width, layout.cmpCount == 4, argb);
    else if (layout.isPixMap && layout.pixelSize == 16)
        x555(row, width, argb);
    else
        indexed(row, width, layout.pixelSize, lookup, argb);
}

PictError PictReader::readRows(PictCanvas* canvas, const PixelLayout& layout,
                               const ColorLookup& lookup, bool packed)
{
    // One coding is chosen for the whole record before any of its rows is read.
    const RowCoding coding = chooseCoding(layout, packed);
    const RowShape shape = shapeOf(layout, coding.raw);
    std::vector<uint8_t> row(shape.size);
    std::vector<uint32_t> argb(size_t(layout.bounds.right - layout.bounds.left));
    for (int y = layout.bounds.top; y < layout.bounds.bottom; ++y) {
        // Every row is read, even one the canvas does not want, so the position reaches the end of
        // the record.
        const PictError error = readRow(m_in, shape, coding, row, false);
        if (error != PictError::None)
            return fail(error);
        // With no canvas, as for pixel patterns, rows are read and dropped.
        if (canvas && canvas->wantsRow(y)) {
            convertRow(layout, shape, lookup, row.data(), argb.data());
            canvas->bitsRow(y, argb.data());
        }
    }
    return PictError::None;
}

} // namespace qd
