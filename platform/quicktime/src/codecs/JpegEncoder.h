#pragma once

#include "ImageEncoder.h"

namespace qtime {

// JPEG (JFIF) through libjpeg-turbo from ARGB rows: colour (depth 24 and 32, alpha dropped) or
// grey (40). Quality codecQ maps to 1 to 100 (codecNormalQuality 50, codecMaxQuality 100);
// from 90 on the chroma is not subsampled. Progressive on request (interlace 1). A target data
// size lowers the quality until the file fits. Writes the resolution (JFIF), the comment text
// item (COM), the colour profile (APP2) and, when enabled, the EXIF block with its thumbnail
// (APP1).
class JpegEncoder final : public ImageEncoder {
public:
    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;
};

} // namespace qtime
