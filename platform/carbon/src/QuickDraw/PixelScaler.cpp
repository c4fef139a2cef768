/*
 * Scales rows of source pixels onto a clipped target surface by nearest pixel. The constructor
 * does the per-column work once, building a table from each clip column to an index into a source
 * row. Masks are added next. Each source row passed to writeRow is gathered through that table and
 * written to every target row that maps back to it. targetRows inverts the row mapping, so rows
 * can arrive one at a time in any order, and pixelsWritten counts what reached the surface.
 */
#include "PixelScaler.h"

#include <algorithm>

namespace qd
{

namespace
{

// Rounds toward negative infinity, unlike C++ division, which truncates: -7 / 2 gives q = -3 with
// remainder -1 and mixed signs, so the result is -4.
int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Ceiling from floor by negation: 7 / 2 becomes -floorDiv(-7, 2) = 4.
int64_t ceilDiv(int64_t a, int64_t b)
{
    return -floorDiv(-a, b);
}

} // namespace

int PixelScaler::mapCoordinate(int value, int fromStart, int fromSize, int toStart, int toSize)
{
    // The product is taken in 64 bits so large offsets times sizes cannot overflow int; value 3
    // mapped from [0, 4) onto [0, 2) gives 3 * 2 / 4 = 1.
    return toStart + int(floorDiv(int64_t(value - fromStart) * toSize, fromSize));
}

PixelScaler::PixelScaler(Surface& target, const Rect& srcRect, const Rect& srcBounds,
                         const Rect& dstRect, const Rect& clip)
    : m_target(target), m_src(srcRect), m_srcBounds(srcBounds), m_dst(dstRect)
{
    const Rect& bounds = target.bounds();
    // Only the part of the destination inside the clip and the target's bounds is ever written.
    m_clip = {std::max({clip.top, dstRect.top, bounds.top}),
              std::max({clip.left, dstRect.left, bounds.left}),
              std::min({clip.bottom, dstRect.bottom, bounds.bottom}),
              std::min({clip.right, dstRect.right, bounds.right})};
    const bool emptySource = srcRect.bottom <= srcRect.top || srcRect.right <= srcRect.left;
    // An empty destination also lands here, since it leaves the clip empty; every later call then
    // does nothing.
    m_empty = emptySource || m_clip.bottom <= m_clip.top || m_clip.right <= m_clip.left;
    if (m_empty)
        return;
    const int srcWidth = m_src.right - m_src.left;
    const int dstWidth = m_dst.right - m_dst.left;
    m_columns.resize(size_t(m_clip.right - m_clip.left));
    for (int x = m_clip.left; x < m_clip.right; ++x) {
        const int sx = mapCoordinate(x, m_dst.left, dstWidth, m_src.left, srcWidth);
        const bool inside = sx >= srcBounds.left && sx < srcBounds.right;
        // Indices are relative to srcBounds.left because a caller's row starts there; -1 marks
        // columns whose source pixel lies outside the source bounds, so they are never written.
        m_columns[size_t(x - m_clip.left)] = inside ? sx - srcBounds.left : -1;
        // Stays true only if every column maps inside, which lets writeRow copy whole rows.
        m_everyColumn = m_everyColumn && inside;
    }
    m_line.resize(m_columns.size());
}

void PixelScaler::addMask(const Region& region, const Rect& regionSpace, const Rect& dstSpace)
{
    // Masks are read only by writeRow, so a mask added later affects only rows written after it.
    m_masks.push_back({&region, regionSpace, dstSpace});
}

// Target rows y with floor((y - dst.top) * srcHeight / dstHeight) == k run from ceil(k * dstHeight
// / srcHeight) up to ceil((k + 1) * dstHeight / srcHeight). With srcHeight 2 and dstHeight 5, k 0
// covers rows 0 to 3 and k 1 covers rows 3 to 5. The range is then cut to the clip and can end up
// empty.
std::pair<int, int> PixelScaler::targetRows(int srcY) const
{
    const int64_t srcHeight = m_src.bottom - m_src.top;
    const int64_t dstHeight = m_dst.bottom - m_dst.top;
    const int64_t k = srcY - m_src.top;
    if (m_empty || k < 0 || k >= srcHeight)
        return {0, 0};
    const int first = m_dst.top + int(ceilDiv(k * dstHeight, srcHeight));
    const int last = m_dst.top + int(ceilDiv((k + 1) * dstHeight, srcHeight));
    return {std::max(first, int(m_clip.top)), std::min(last, int(m_clip.bottom))};
}

bool PixelScaler::wantsRow(int srcY) const
{
    const auto [first, last] = targetRows(srcY);
    // A row outside srcBounds is refused too, as the caller's row data only covers that range.
    return first < last && srcY >= m_srcBounds.top && srcY < m_srcBounds.bottom;
}

bool PixelScaler::insideMasks(int x, int y) const
{
    for (const Mask& mask : m_masks) {
        const int rx = mapCoordinate(x, mask.to.left, mask.to.right - mask.to.left, mask.from.left,
                                     mask.from.right - mask.from.left);
        const int ry = mapCoordinate(y, mask.to.top, mask.to.bottom - mask.to.top, mask.from.top,
                                     mask.from.bottom - mask.from.top);
        if (!mask.region->contains(rx, ry))
            return false;
    }
    return true;
}

void PixelScaler::writeRow(int srcY, const uint32_t* row)
{
    if (!wantsRow(srcY))
        return;
    const auto [first, last] = targetRows(srcY);
    const int width = int(m_columns.size());
    // Gathered once and reused for every target row this source row covers; unmapped columns get 0
    // but are skipped below.
    for (int i = 0; i < width; ++i)
        m_line[size_t(i)] = m_columns[size_t(i)] >= 0 ? row[m_columns[size_t(i)]] : 0;
    for (int y = first; y < last; ++y) {
        // With no gaps and no masks, the whole clip width goes out in one call.
        if (m_everyColumn && m_masks.empty()) {
            m_target.writeRow(y, m_clip.left, width, m_line.data());
            m_written += uint64_t(width);
            continue;
        }
        for (int i = 0; i < width; ++i) {
            const int x = m_clip.left + i;
            if (m_columns[size_t(i)] < 0 || !insideMasks(x, y))
                continue;
            m_target.setPixel(x, y, m_line[size_t(i)]);
            ++m_written;
        }
    }
}

} // namespace qd
