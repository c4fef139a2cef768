#pragma once

#include "PictCanvas.h"
#include "Region.h"
#include "SpanReader.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qd
{

// Reads a PICT version 2 from memory and hands what it draws to a canvas: colours, filled
// rectangles, the clip region and the pixel opcodes (direct bits at 16 and 32 bits, indexed
// bits at 1 to 8 bits, packed or not, with or without a mask region). Other opcodes are skipped
// by their published lengths. Every read is bounded by the data, every size is checked before
// anything is allocated, and the limits bound the work a picture can ask for. The first error
// is kept: a later call gives it again.
class PictReader
{
public:
    struct Limits {
        uint32_t maxOpcodes = 1u << 18;
        uint64_t maxPixelBytes = uint64_t(1) << 28; // unpacked bytes of all pixel opcodes
    };

    explicit PictReader(std::span<const uint8_t> data) : PictReader(data, Limits{}) {}
    PictReader(std::span<const uint8_t> data, Limits limits);

    // Checks the frame, the version opcode and the header opcode.
    PictError readHeader();
    // Reads the header when needed, then every opcode up to the end opcode.
    PictError play(PictCanvas& canvas);
    const Rect& frame() const { return m_frame; }

private:
    struct PixelLayout {
        Rect bounds{};
        int rowBytes = 0;
        bool reservedBit = false; // bit 14 of row bytes
        int pixelSize = 1;
        int packType = 0;
        int cmpCount = 1;
        bool isPixMap = false;
    };
    using ColorLookup = std::array<uint32_t, 256>;
    // How the rows of a pixel opcode are stored: as they lie in memory, or each a byte or word
    // count and PackBits data.
    struct RowCoding {
        bool raw = false;
        bool wordCounts = false;
    };
    struct RowShape {
        size_t size = 0;     // bytes of one unpacked row
        size_t needed = 0;   // of which the pixels need at least
        bool planes = false; // 32-bit component planes
        bool rgb = false;    // three bytes a pixel
        bool words = false;  // PackBits in 16-bit units
    };

    PictError fail(PictError error);
    PictError failRead(); // Truncated, unless an error was already kept
    PictError readOpcode(PictCanvas& canvas, uint16_t opcode, bool& done);
    PictError skipOpcode(uint16_t opcode);
    PictError skipCounted(uint64_t length);
    PictError readRegion(Region& region);
    PictError readColor(uint16_t opcode);
    PictError readRectOp(PictCanvas& canvas, uint16_t opcode);
    PictError skipPixPat();
    PictError readBits(PictCanvas& canvas, uint16_t opcode);
    PictError readLayout(bool direct, PixelLayout& layout);
    PictError readColorTable(ColorLookup& lookup);
    PictError checkLayout(bool direct, PixelLayout& layout);
    PictError readRows(PictCanvas* canvas, const PixelLayout& layout, const ColorLookup& lookup,
                       bool packed);
    RowCoding chooseCoding(const PixelLayout& layout, bool packed) const;
    bool walkRows(const PixelLayout& layout, RowCoding coding) const;
    static RowCoding publishedCoding(const PixelLayout& layout, bool packed);
    static RowCoding alternateCoding(const PixelLayout& layout, bool packed);
    static RowShape shapeOf(const PixelLayout& layout, bool raw);
    static PictError readRow(SpanReader& in, const RowShape& shape, RowCoding coding,
                             std::span<uint8_t> row, bool exact);
    static void convertRow(const PixelLayout& layout, const RowShape& shape,
                           const ColorLookup& lookup, const uint8_t* row, uint32_t* argb);

    SpanReader m_in;
    Limits m_limits;
    Rect m_frame{};
    RGBColor m_fore{0, 0, 0};
    RGBColor m_back{0xFFFF, 0xFFFF, 0xFFFF};
    Rect m_lastRect{};
    Region m_clip;
    uint32_t m_opcodes = 0;
    uint64_t m_pixelBytes = 0;
    bool m_headerRead = false;
    PictError m_error = PictError::None;
};

} // namespace qd
