#pragma once

#include "ImageEncoder.h"

namespace qtime {

// TIFF through libtiff: one directory of 8-bit RGB (depth 24), RGB with unassociated alpha
// (32) or grey (40), in strips of about 256 KB. Compression method: none (the default, 1),
// LZW (5), Deflate (8) or PackBits (32773). Writes the resolution, the text items that TIFF has
// tags for and the ICC profile.
class TiffEncoder final : public ImageEncoder {
public:
    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;

    static bool supportsCompression(long method);
};

} // namespace qtime
