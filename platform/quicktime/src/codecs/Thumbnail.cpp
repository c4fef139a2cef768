/*
 * Shrinks a four-byte-per-pixel image by box averaging, so each output pixel is the per-channel
 * mean of the source rectangle it covers. Each output row adds up the source rows of its band into
 * per-column sums, then divides.
 */
#include "Thumbnail.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qtime {

bool scaleToFit(const PixelView& image, int maxWidth, int maxHeight, PixelImage& out)
{
    // Capping the scale at 1 means the image is never enlarged. For 1000 x 500 into 100 x 100, the
    // scale is min(1, 0.1, 0.2) = 0.1, which gives 100 x 50.
    const double scale = std::min({1.0, double(maxWidth) / image.width, double(maxHeight) / image.height});
    const int width = std::max(1, int(image.width * scale));
    const int height = std::max(1, int(image.height * scale));
    if (!out.allocate(width, height))
        return false;
    // The sums are 64-bit so that a large source block cannot overflow a channel total.
    std::vector<uint64_t> sums(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        const int top = int(int64_t(y) * image.height / height);
        const int bottom = std::max(top + 1, int(int64_t(y + 1) * image.height / height));
        std::fill(sums.begin(), sums.end(), 0);
        std::vector<uint32_t> counts(std::size_t(width), 0);
        for (int sy = top; sy < bottom; ++sy) {
            const uint8_t* row = image.row(sy);
            for (int x = 0; x < width; ++x) {
                const int left = int(int64_t(x) * image.width / width);
                const int right = std::max(left + 1, int(int64_t(x + 1) * image.width / width));
                for (int sx = left; sx < right; ++sx) {
                    for (int c = 0; c < 4; ++c)
                        sums[std::size_t(x) * 4 + std::size_t(c)] += row[std::size_t(sx) * 4 + std::size_t(c)];
                }
                // This is the divisor for each output pixel: in the example, 10 rows times 10
                // columns gives 100.
                counts[std::size_t(x)] += uint32_t(right - left);
            }
        }
        uint8_t* target = out.row(y);
        for (std::size_t i = 0; i < sums.size(); ++i)
            target[i] = uint8_t(sums[i] / counts[i / 4]);
    }
    return true;
}

} // namespace qtime
