#pragma once

#include "PictError.h"

#include "MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qd
{

// A QuickDraw region: rgnSize, the bounding box, then for a non-rectangular region its scan
// lines, each a y followed by the x positions where insideness flips, ended by 0x7FFF, and a
// final 0x7FFF. Parsed once into bands of spans for containment tests.
class Region
{
public:
    // Bands times edges kept after parsing; a region needing more is refused as TooLarge.
    static constexpr size_t kMaxStoredEdges = size_t(1) << 20;

    // `bytes` is the whole region, rgnSize first, in big-endian (PICT) or native byte order.
    static PictError parse(std::span<const uint8_t> bytes, bool bigEndian, Region& out);
    static Region fromRect(const Rect& rect);

    const Rect& bounds() const { return m_bounds; }
    bool isRectangular() const { return m_scanWords.empty(); }
    bool contains(int x, int y) const;
    // The region as a picture stores it (big-endian).
    void appendBigEndian(std::vector<uint8_t>& out) const;

private:
    struct Band {
        int top = 0;
        int bottom = 0;
        std::vector<int16_t> edges; // sorted; inside between edges 0-1, 2-3...
    };

    PictError parseScanLines();
    bool readFlips(size_t& at, std::vector<int16_t>& flips) const;

    Rect m_bounds{};
    std::vector<int16_t> m_scanWords; // what follows the bounding box, as stored
    std::vector<Band> m_bands;
};

} // namespace qd
