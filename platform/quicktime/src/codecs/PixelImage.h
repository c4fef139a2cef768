#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qtime {

// Pixels as QuickDraw's 32-bit GWorlds hold them: 4 bytes a pixel, alpha, red, green, blue.
struct PixelView {
    const uint8_t* base = nullptr;
    std::size_t rowBytes = 0;
    int width = 0;
    int height = 0;

    const uint8_t* row(int y) const { return base + std::size_t(y) * rowBytes; }
    bool empty() const { return !base || width <= 0 || height <= 0; }
    // True when some pixel's alpha is below 0xFF.
    bool hasTranslucency() const;
};

// An owned image of ARGB pixels with rows of exactly width * 4 bytes. The pixels of a new
// image are not cleared.
class PixelImage {
public:
    PixelImage() = default;
    // False when memory runs out or the size is not positive; the image is then empty.
    bool allocate(int width, int height);
    void clear(uint32_t argb);
    void reset();

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t rowBytes() const { return std::size_t(m_width) * 4; }
    uint8_t* row(int y) { return m_pixels.get() + std::size_t(y) * rowBytes(); }
    const uint8_t* row(int y) const { return m_pixels.get() + std::size_t(y) * rowBytes(); }
    uint8_t* data() { return m_pixels.get(); }
    bool empty() const { return !m_pixels; }
    PixelView view() const { return {m_pixels.get(), rowBytes(), m_width, m_height}; }

private:
    struct Free {
        std::size_t bytes; // as allocated
        void operator()(uint8_t* pixels) const;
    };
    std::unique_ptr<uint8_t[], Free> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

} // namespace qtime
