#pragma once

#include "ImageEncoder.h"

namespace qtime {

// PNG through libpng: 8-bit RGB (depth 24), RGBA (32) or grey (40), Adam7 interlacing on
// request, the resolution in pHYs, text items in tEXt (iTXt beyond Latin-1) and the colour
// profile in iCCP. The quality chooses the deflate level: codecNormalQuality gives 5,
// codecLosslessQuality 9.
class PngEncoder final : public ImageEncoder {
public:
    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;

    static int deflateLevel(uint32_t quality);
};

} // namespace qtime
