#pragma once

#include <Carbon/QuickDraw.h>

#include <cstdint>

namespace fw
{

// The pixels of a 32-bit GWorld in its local coordinates from (0, 0): values cross as
// 0xAARRGGBB, the memory stays big-endian ARGB as QuickDraw keeps it. Valid while the GWorld
// lives; an invalid world gives an empty view.
class GWorldPixels
{
public:
    explicit GWorldPixels(GWorldPtr world);

    bool isValid() const { return m_base != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t argb);

private:
    uint8_t* address(int x, int y) const { return m_base + long(y) * m_rowBytes + 4L * x; }

    uint8_t* m_base = nullptr;
    long m_rowBytes = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace fw
