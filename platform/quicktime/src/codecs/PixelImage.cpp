/*
 * Holds ARGB pixels, four bytes each with alpha first, in a large block. The Free deleter
 * remembers the block's byte count so it can be given back. PixelView scans rows for alpha below
 * 0xFF.
 */
#include "PixelImage.h"

#include "LargeBlock.h"

namespace qtime {

bool PixelView::hasTranslucency() const
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = row(y);
        for (int x = 0; x < width; ++x) {
            // p[0] is alpha, so any value other than 0xFF makes the image translucent.
            if (p[std::size_t(x) * 4] != 0xFF)
                return true;
        }
    }
    return false;
}

bool PixelImage::allocate(int width, int height)
{
    // Reset first, so a failed allocate leaves an empty image rather than the old one.
    reset();
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    m_pixels = {static_cast<uint8_t*>(allocateLargeBlock(bytes)), Free{bytes}};
    if (!m_pixels)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

void PixelImage::clear(uint32_t argb)
{
    // Stored as bytes in ARGB order: 0xFF336699 gives FF, 33, 66, 99 in every pixel.
    const uint8_t bytes[4] = {uint8_t(argb >> 24), uint8_t(argb >> 16), uint8_t(argb >> 8),
                              uint8_t(argb)};
    for (int y = 0; y < m_height; ++y) {
        uint8_t* p = row(y);
        for (int x = 0; x < m_width; ++x, p += 4) {
            p[0] = bytes[0];
            p[1] = bytes[1];
            p[2] = bytes[2];
            p[3] = bytes[3];
        }
    }
}

void PixelImage::Free::operator()(uint8_t* pixels) const
{
    freeLargeBlock(pixels, bytes);
}

void PixelImage::reset()
{
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
}

} // namespace qtime
