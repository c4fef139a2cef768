#pragma once

#include "CodecTypes.h"
#include "PixelImage.h"
#include "ProgressMeter.h"

#include <cstdint>
#include <vector>

namespace qtime {

// Writes one image format. Each format has one class behind this interface; options are the
// small struct of CodecTypes.h. encode appends a complete file (or codec data) to `out`.
class ImageEncoder {
public:
    virtual ~ImageEncoder() = default;
    virtual OSErr encode(const PixelView& image, const EncodeOptions& options,
                         std::vector<uint8_t>& out, ProgressSink* progress) = 0;
    // No encoding of that size and depth with the given options can be larger.
    virtual uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const = 0;
};

} // namespace qtime
