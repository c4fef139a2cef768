#pragma once

#include "MacTypes.h"

#include <cstdint>

namespace qd
{

// A view of pixels in memory: 32-bit big-endian ARGB or 16-bit big-endian x555, addressed in
// the local coordinates of `bounds`. Values cross as 0xAARRGGBB; 16-bit pixels read as opaque.
// The caller keeps the memory alive and keeps coordinates inside the bounds.
class Surface
{
public:
    Surface() = default;
    Surface(uint8_t* base, long rowBytes, const Rect& bounds, int depth)
        : m_base(base), m_rowBytes(rowBytes), m_bounds(bounds), m_depth(depth)
    {
    }

    uint8_t* base() const { return m_base; }
    long rowBytes() const { return m_rowBytes; }
    const Rect& bounds() const { return m_bounds; }
    int depth() const { return m_depth; }
    int width() const { return m_bounds.right - m_bounds.left; }
    int height() const { return m_bounds.bottom - m_bounds.top; }
    bool contains(int x, int y) const
    {
        return x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom;
    }

    uint8_t* rowAddress(int y) const { return m_base + long(y - m_bounds.top) * m_rowBytes; }
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t argb);
    // count pixels of row y from x, into or out of 0xAARRGGBB values.
    void readRow(int y, int x, int count, uint32_t* argb) const;
    void writeRow(int y, int x, int count, const uint32_t* argb);
    // count pixels of row y from x as four planes of count bytes: alpha, red, green, blue.
    void readPlanes(int y, int x, int count, uint8_t* planes) const;
    void fill(const Rect& rect, uint32_t argb); // rect already inside the bounds

    static uint32_t fromBigEndian32(const uint8_t* p)
    {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    static uint32_t from555(uint16_t v);
    static uint16_t to555(uint32_t argb);

private:
    uint8_t* m_base = nullptr;
    long m_rowBytes = 0;
    Rect m_bounds{};
    int m_depth = 32;
};

} // namespace qd
