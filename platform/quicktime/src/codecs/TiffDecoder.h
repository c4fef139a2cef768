#pragma once

#include "ImageDecoder.h"

#include <memory>

namespace qtime {

// TIFF through libtiff, every directory an image. 8-bit RGB and RGBA in strips are read as
// stored (unassociated alpha kept exactly; uncompressed strips straight from the data, once
// their place is checked); everything else libtiff can read (palette, grey, 16 bits, CMYK,
// YCbCr, tiles) goes through its RGBA interface. Metadata: the text tags and the
// ICC profile of the first directory.
class TiffDecoder final : public ImageDecoder {
public:
    TiffDecoder(std::span<const uint8_t> data, const DecodeLimits& limits);
    ~TiffDecoder() override;

    static bool sniff(std::span<const uint8_t> data);

    Result<uint32_t> imageCount() override;
    Result<ImageInfo> info(uint32_t index) override;
    OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) override;
    OSErr readMetadata(Metadata& out) override;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace qtime
