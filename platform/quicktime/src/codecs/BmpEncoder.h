#pragma once

#include "ImageEncoder.h"

namespace qtime {

// Windows bitmaps, our own writer, bottom-up: 24-bit BGR (depth 24), 32-bit BGRA with a version
// 4 header and bit fields that give the alpha (32), or 8 bits with a palette of up to 2^depth
// colours (depth 1 to 8). The resolution goes into the header.
class BmpEncoder final : public ImageEncoder {
public:
    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;
};

} // namespace qtime
