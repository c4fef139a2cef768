#pragma once

#include "Region.h"
#include "Surface.h"

#include "Carbon/QuickDraw.h"

#include <cstdint>
#include <vector>

namespace qd
{

// Builds a PICT version 2 (extended header) from what a port records: colours, painted and
// erased rectangles and direct-bits copies. Pixels are stored as 32-bit DirectBitsRect (or
// DirectBitsRgn with a mask), PackBits-compressed per component plane (packType 4), alpha
// plane included. The layout is one that readers of the published row coding and readers that
// pack every row and size counts by the unpacked row read alike: row bytes never from 201 to
// 250, and a single column stored as it lies (packType 1), which reads the same as pixels or
// as planes. Each opcode's source rectangle is its pixel map's bounds.
class PictWriter
{
public:
    // 32-bit rows in a picture must fit in 0x3FFF bytes; wider copies become strips.
    static constexpr int kMaxStripWidth = 0x3FFF / 4;

    PictWriter(const Rect& frame, Fixed hRes, Fixed vRes);

    void foreColor(const RGBColor& color);
    void backColor(const RGBColor& color);
    void paintRect(const Rect& rect);
    void eraseRect(const Rect& rect);
    // Records srcRect of `source` drawn onto dstRect (picture coordinates), through `mask`
    // (picture coordinates) when it is not null. Only the part inside the source bounds is
    // stored, onto the part of dstRect it maps to; wide copies in strips.
    void directBits(const Surface& source, const Rect& srcRect, const Rect& dstRect, int16_t mode,
                    const Region* mask);

    // The picture so far, closed with the end opcode and picSize set. Recording may go on.
    std::vector<uint8_t> finished() const;

private:
    void put16(int value);
    void put32(uint32_t value);
    void putRect(const Rect& rect);
    void alignEven();
    void rectOp(int opcode, const Rect& rect);
    void colorOp(int opcode, const RGBColor& color);
    void directBitsStrip(const Surface& source, const Rect& bounds, const Rect& dstRect,
                         int16_t mode, const Region* mask);
    void putRows(const Surface& source, const Rect& bounds, int rowBytes);
    void putPackedRow(const std::vector<uint32_t>& argb, int rowBytes);

    std::vector<uint8_t> m_bytes;
};

} // namespace qd
