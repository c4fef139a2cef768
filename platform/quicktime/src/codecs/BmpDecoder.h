#pragma once

#include "ImageDecoder.h"

#include <memory>

namespace qtime {

// Windows and OS/2 bitmaps, our own reader: headers of 12 to 124 bytes, 1, 4 and 8 bits with a
// palette (uncompressed or RLE), 16, 24 and 32 bits (with bit fields, and alpha when a mask
// gives it), bottom-up or top-down. Pixels that RLE data leaves out are transparent.
class BmpDecoder final : public ImageDecoder {
public:
    BmpDecoder(std::span<const uint8_t> data, const DecodeLimits& limits);
    ~BmpDecoder() override;

    static bool sniff(std::span<const uint8_t> data);

    Result<ImageInfo> info(uint32_t index) override;
    OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) override;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace qtime
