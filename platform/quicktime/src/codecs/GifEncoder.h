#pragma once

#include "ImageEncoder.h"

namespace qtime {

// GIF through giflib: one frame with a palette of 2^depth entries (depth 1 to 8; any other
// depth gives 8), exact when the colours fit, else median cut; pixels with alpha below 128 are
// transparent. Interlaced on request. The comment text item becomes a comment extension.
class GifEncoder final : public ImageEncoder {
public:
    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;
};

} // namespace qtime
