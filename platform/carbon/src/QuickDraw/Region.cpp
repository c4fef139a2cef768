/*
 * Decodes a stored region into its bounding box, its raw scan words, and bands of sorted edges
 * used by contains. The raw words are kept so appendBigEndian can write them back unchanged. parse
 * checks the size word and header, then parseScanLines walks the scan lines, keeping the current
 * edge set as the running symmetric difference of each line's flips. A region with no scan words
 * is rectangular and has no bands.
 */
#include "Region.h"

#include "RectOps.h"

#include <algorithm>
#include <iterator>

namespace qd
{

namespace
{

constexpr int16_t kEndMark = 0x7FFF;
constexpr size_t kHeaderBytes = 10;

int16_t wordAt(std::span<const uint8_t> bytes, size_t offset, bool bigEndian)
{
    const uint8_t a = bytes[offset];
    const uint8_t b = bytes[offset + 1];
    // The two bytes are combined in the stream's order and read as a signed word.
    return int16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
}

} // namespace

PictError Region::parse(std::span<const uint8_t> bytes, bool bigEndian, Region& out)
{
    out = Region();
    if (bytes.size() < kHeaderBytes)
        return PictError::BadRegion;
    // The size word is unsigned and must match the span exactly, with an even number of bytes
    // after the header.
    const size_t size = uint16_t(wordAt(bytes, 0, bigEndian));
    if (size < kHeaderBytes || size != bytes.size() || (size - kHeaderBytes) % 2 != 0)
        return PictError::BadRegion;
    out.m_bounds = {wordAt(bytes, 2, bigEndian), wordAt(bytes, 4, bigEndian),
                    wordAt(bytes, 6, bigEndian), wordAt(bytes, 8, bigEndian)};
    for (size_t at = kHeaderBytes; at < size; at += 2)
        out.m_scanWords.push_back(wordAt(bytes, at, bigEndian));
    // A header-only region is rectangular and is accepted even with an empty bounding box.
    if (out.m_scanWords.empty())
        return PictError::None;
    if (isEmptyRect(out.m_bounds))
        return PictError::BadRegion;
    return out.parseScanLines();
}

// The x positions of one scan line, from `at` to its end mark: rising, inside the bounding
// box, an even count.
bool Region::readFlips(size_t& at, std::vector<int16_t>& flips) const
{
    const std::vector<int16_t>& w = m_scanWords;
    flips.clear();
    for (;;) {
        if (at >= w.size())
            return false;
        const int16_t x = w[at++];
        if (x == kEndMark)
            return flips.size() % 2 == 0;
        // x may equal bounds.right, where a span closes.
        if ((!flips.empty() && x <= flips.back()) || x < m_bounds.left || x > m_bounds.right)
            return false;
        flips.push_back(x);
    }
}

// Each scan line flips insideness at its x positions; the lines must rise inside the bounding
// box, and the last line must close every span it opened.
PictError Region::parseScanLines()
{
    const std::vector<int16_t>& w = m_scanWords;
    std::vector<int16_t> state;
    std::vector<int16_t> flips;
    size_t at = 0;
    size_t stored = 0;
    int lastY = INT32_MIN;
    for (;;) {
        if (at >= w.size())
            return PictError::BadRegion;
        const int16_t y = w[at++];
        if (y == kEndMark)
            break;
        if (y <= lastY || y < m_bounds.top || y > m_bounds.bottom || !readFlips(at, flips))
            return PictError::BadRegion;
        std::vector<int16_t> next;
        // Positions present in both sets cancel: state {2, 8} with flips {2, 4} gives {4, 8}, so
        // the span 2-8 becomes 4-8.
        std::set_symmetric_difference(state.begin(), state.end(), flips.begin(), flips.end(),
                                      std::back_inserter(next));
        state = std::move(next);
        // Each band ends where the next scan line starts; the band just pushed has zero height
        // until then, and the last, empty band keeps zero height.
        if (!m_bands.empty())
            m_bands.back().bottom = y;
        stored += state.size();
        // The cap counts edges over all bands, since each band keeps its own copy of the state.
        if (stored > kMaxStoredEdges)
            return PictError::TooLarge;
        m_bands.push_back({y, y, state});
        lastY = y;
    }
    // Words after the final end mark, or spans still open, make the region invalid.
    return at == w.size() && state.empty() ? PictError::None : PictError::BadRegion;
}

Region Region::fromRect(const Rect& rect)
{
    Region region;
    region.m_bounds = rect;
    return region;
}

bool Region::contains(int x, int y) const
{
    // Bounds are half-open here, while the parser lets edges and lines sit on right and bottom.
    if (x < m_bounds.left || x >= m_bounds.right || y < m_bounds.top || y >= m_bounds.bottom)
        return false;
    if (isRectangular())
        return true;
    // Finds the first band starting below y; the one before it is the last with top <= y.
    auto band = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                 [](int value, const Band& b) { return value < b.top; });
    if (band == m_bands.begin())
        return false;
    --band;
    if (y >= band->bottom)
        return false;
    // Counts edges at or left of x, and an odd count is inside: with edges {4, 8}, x 4 gives 1
    // (inside) and x 8 gives 2 (outside).
    const auto flips =
        std::upper_bound(band->edges.begin(), band->edges.end(), x) - band->edges.begin();
    return flips % 2 == 1;
}

void Region::appendBigEndian(std::vector<uint8_t>& out) const
{
    auto put = [&out](int value) {
        // Casting through uint16_t keeps the high byte of negative values.
        out.push_back(uint8_t(uint16_t(value) >> 8));
        out.push_back(uint8_t(value));
    };
    // The size word is recomputed from the scan words; for a parsed region it equals the size read
    // in.
    put(int(kHeaderBytes + 2 * m_scanWords.size()));
    put(m_bounds.top);
    put(m_bounds.left);
    put(m_bounds.bottom);
    put(m_bounds.right);
    for (int16_t word : m_scanWords)
        put(word);
}

} // namespace qd
