#pragma once

#include "Region.h"
#include "Surface.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qd
{

// Maps a source rectangle onto a destination rectangle of a surface, nearest pixel: target
// pixel (x, y) takes source pixel (src.left + (x - dst.left) * srcWidth / dstWidth, likewise
// for y), rounded down. Source rows arrive one by one (from a pixel map or a picture stream);
// each lands on the target rows that map to it. Only pixels inside the clip rectangle and the
// target's bounds, inside the source bounds and inside every mask are written.
class PixelScaler
{
public:
    PixelScaler(Surface& target, const Rect& srcRect, const Rect& srcBounds, const Rect& dstRect,
                const Rect& clip);

    // A mask in its own coordinates: target pixels are mapped from `dstSpace` into
    // `regionSpace` before the test. The region must outlive the scaler.
    void addMask(const Region& region, const Rect& regionSpace, const Rect& dstSpace);

    // value in [fromStart, fromStart + fromSize) mapped onto [toStart, toStart + toSize),
    // rounded down: the mapping of every rectangle and pixel here.
    static int mapCoordinate(int value, int fromStart, int fromSize, int toStart, int toSize);

    bool isEmpty() const { return m_empty; }
    bool wantsRow(int srcY) const;
    // `row` holds the pixels of source row srcY from srcBounds.left to srcBounds.right.
    void writeRow(int srcY, const uint32_t* row);
    uint64_t pixelsWritten() const { return m_written; }

private:
    struct Mask {
        const Region* region;
        Rect from;
        Rect to;
    };

    std::pair<int, int> targetRows(int srcY) const;
    bool insideMasks(int x, int y) const;

    Surface& m_target;
    Rect m_src;
    Rect m_srcBounds;
    Rect m_dst;
    Rect m_clip;
    bool m_empty = true;
    bool m_everyColumn = true;
    std::vector<int32_t> m_columns; // per clip column: index into a source row, or -1
    std::vector<Mask> m_masks;
    std::vector<uint32_t> m_line;
    uint64_t m_written = 0;
};

} // namespace qd
