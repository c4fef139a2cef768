#pragma once

#include "ImageDecoder.h"

#include <memory>

namespace qtime {

// QuickTime image files, our own reader: big-endian atoms at the top level ('idsc' the image
// description, 'idat' the compressed data, 'iicc' a colour profile; others skipped; 64-bit
// sizes and a last atom that runs to the end allowed), the data read by the codec the
// description names.
class QtifDecoder final : public ImageDecoder {
public:
    QtifDecoder(std::span<const uint8_t> data, const DecodeLimits& limits);
    ~QtifDecoder() override;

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
