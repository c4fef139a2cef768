#pragma once

#include "Region.h"
#include "Surface.h"

#include "Carbon/QuickDraw.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
//
// The picture is written straight into its handle, which holds a complete picture (closed
// with the end opcode, picSize set) after every call: each opcode grows the handle once to a
// bound of what it can take and shrinks it to what it took.
class PictWriter
{
public:
    // 32-bit rows in a picture must fit in 0x3FFF bytes; wider copies become strips.
    static constexpr int kMaxStripWidth = 0x3FFF / 4;

    // A writer recording into `picture`, a Memory Manager handle that then holds the empty
    // picture of `frame`; noErr or memFullErr.
    static OSErr create(Handle picture, const Rect& frame, Fixed hRes, Fixed vRes,
                        std::unique_ptr<PictWriter>& out);

    void foreColor(const RGBColor& color);
    void backColor(const RGBColor& color);
    void paintRect(const Rect& rect);
    void eraseRect(const Rect& rect);
    // Records srcRect of `source` drawn onto dstRect (picture coordinates), through `mask`
    // (picture coordinates) when it is not null. Only the part inside the source bounds is
    // stored, onto the part of dstRect it maps to; wide copies in strips.
    void directBits(const Surface& source, const Rect& srcRect, const Rect& dstRect, int16_t mode,
                    const Region* mask);

    // noErr, or memFullErr once the handle could not grow (or was disposed of): recording has
    // stopped then, and the handle keeps the picture as it was before that call.
    OSErr status() const { return m_status; }

private:
    PictWriter(Handle picture) : m_picture(picture) {}

    // Makes room for `bound` more bytes after the picture's body and points the cursor at the
    // body's end; false (and a failed writer) when the handle cannot grow.
    bool reserve(size_t bound);
    // Ends the body at the cursor, closes the picture and fits the handle to it.
    void close();

    void put16(int value);
    void put32(uint32_t value);
    void putRect(const Rect& rect);
    void alignEven();
    void rectOp(int opcode, const Rect& rect);
    void colorOp(int opcode, const RGBColor& color);
    void header(const Rect& frame, Fixed hRes, Fixed vRes);
    void directBitsStrip(const Surface& source, const Rect& bounds, const Rect& dstRect,
                         int16_t mode, const std::vector<uint8_t>& mask);
    void putRows(const Surface& source, const Rect& bounds, int rowBytes);
    void putPackedRow(int rowBytes);

    Handle m_picture;
    size_t m_body = 0;       // bytes of the picture before its end opcode and padding
    uint8_t* m_at = nullptr; // the cursor between reserve() and close()
    uint8_t* m_base = nullptr;
    OSErr m_status = noErr;
    std::vector<uint8_t> m_planes; // one row as component planes
};

} // namespace qd
