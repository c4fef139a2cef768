#pragma once

#include "PixelImage.h"

#include <cstdint>
#include <vector>

namespace qtime {

// An image as palette indices. Pixels with alpha below 128 become the transparent index (the
// last entry) when there are any.
struct IndexedImage {
    std::vector<uint8_t> indices; // width * height
    std::vector<uint32_t> palette; // 0xRRGGBB, at most 256 entries
    int transparent = -1;
};

// Exact when the image has no more opaque colours than fit (up to 2^depth, less one for
// transparency); otherwise giflib's median cut. False when memory runs out.
bool quantize(const PixelView& image, int depth, IndexedImage& out);

} // namespace qtime
