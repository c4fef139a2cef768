#pragma once

#include "ImageDecoder.h"

#include <memory>

namespace qtime {

// PNG through libpng: every colour type and bit depth, interlaced or not, read as 8-bit ARGB.
// The header, resolution and metadata (tEXt, zTXt, iTXt, iCCP) are read by our own bounded
// chunk walker; the pixels by libpng. A colour profile that is damaged, over 4 MiB inflated, or
// no profile by its header is left out.
class PngDecoder final : public ImageDecoder {
public:
    PngDecoder(std::span<const uint8_t> data, const DecodeLimits& limits);
    ~PngDecoder() override;

    static bool sniff(std::span<const uint8_t> data);

    Result<ImageInfo> info(uint32_t index) override;
    OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) override;
    OSErr readMetadata(Metadata& out) override;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace qtime
