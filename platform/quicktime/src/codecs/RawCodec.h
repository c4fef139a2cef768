#pragma once

#include "ImageDecoder.h"
#include "ImageEncoder.h"

#include <memory>

namespace qtime {

// Uncompressed pixels ('raw '), rows of exactly width x depth/8 bytes, big-endian: depth 32
// alpha, red, green, blue; 24 red, green, blue; 16 x555; 40 grey. The data has no header: the
// size and depth come from the image description.
class RawDecoder final : public ImageDecoder {
public:
    RawDecoder(std::span<const uint8_t> data, int width, int height, int depth,
               const DecodeLimits& limits);

    static uint64_t dataSize(int width, int height, int depth);

    Result<ImageInfo> info(uint32_t index) override;
    OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) override;

private:
    OSErr check() const;

    std::span<const uint8_t> m_data;
    int m_width;
    int m_height;
    int m_depth;
    DecodeLimits m_limits;
};

class RawEncoder final : public ImageEncoder {
public:
    // Depth 16, 24, 32 or 40 (0: 32 when some pixel is translucent, else 24).
    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;
    static int depthFor(const PixelView& image, int requested);
};

} // namespace qtime
