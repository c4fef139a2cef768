#pragma once

#include "ImageEncoder.h"

#include <span>

namespace qtime {

// QuickTime image files: an 'idsc' atom (the big-endian image description), an 'idat' atom
// with the data of one codec (the compression method: a codec type, 'png ' by default), and an
// 'iicc' atom with the colour profile when there is one.
class QtifEncoder final : public ImageEncoder {
public:
    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;

    static OSType codecFor(long compressionMethod);
    // Wraps data that a codec wrote already (no recompression).
    static void wrap(OSType codecType, int width, int height, int depth, Fixed hRes, Fixed vRes,
                     std::span<const uint8_t> data, std::span<const uint8_t> profile,
                     std::vector<uint8_t>& out);
};

} // namespace qtime
