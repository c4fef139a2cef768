#pragma once

#include "ImageDecoder.h"

#include <memory>

namespace qtime {

// JPEG through libjpeg-turbo: baseline and progressive, grey, YCbCr, RGB and (Adobe) CMYK, read
// straight into ARGB rows. Metadata: the comment (COM), the text tags of the EXIF block and the
// ICC profile (APP2).
class JpegDecoder final : public ImageDecoder {
public:
    JpegDecoder(std::span<const uint8_t> data, const DecodeLimits& limits);
    ~JpegDecoder() override;

    static bool sniff(std::span<const uint8_t> data);

    Result<ImageInfo> info(uint32_t index) override;
    OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) override;
    OSErr readMetadata(Metadata& out) override;
    void preferSpeed(bool speed) override;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace qtime
