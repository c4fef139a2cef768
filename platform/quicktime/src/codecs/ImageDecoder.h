#pragma once

#include "CodecResult.h"
#include "CodecTypes.h"
#include "PixelImage.h"
#include "ProgressMeter.h"

#include <QuickTime/ImageCompression.h>

#include <cstdint>
#include <span>

namespace qtime {

// Reads one image format from bytes that outlive the decoder. Each format has one class behind
// this interface, with its own context: read position, limits and a sticky failure (after one
// failure every later call gives the same error). Images are numbered from 0.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    // How many images the data holds (at least 1 once the header reads).
    virtual Result<uint32_t> imageCount() { return Result<uint32_t>(1); }
    // The header facts of one image.
    virtual Result<ImageInfo> info(uint32_t index) = 0;
    // Every pixel of one image, as ARGB at its natural size.
    virtual OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) = 0;
    // Text items and the colour profile; a format without metadata gives none.
    virtual OSErr readMetadata(Metadata& out) { return noErr; }
    // Whether decode may trade a little accuracy for speed (a faster inverse DCT and plain
    // chroma upsampling in JPEG); lossless formats decode the same either way.
    virtual void preferSpeed(bool speed) {}
};

// What every decoder's context holds: the data, the limits and the sticky failure. After one
// failure every later call gives the same error.
struct DecoderState {
    std::span<const uint8_t> data;
    DecodeLimits limits;
    OSErr error = noErr;

    DecoderState(std::span<const uint8_t> bytes, const DecodeLimits& l) : data(bytes), limits(l) {}
    OSErr fail(OSErr code)
    {
        if (error == noErr)
            error = code;
        return error;
    }
    // codecSizeErr beyond the limits of a side or of the pixel count, else noErr.
    OSErr checkSize(uint64_t width, uint64_t height) const
    {
        return width > uint64_t(limits.maxSide) || height > uint64_t(limits.maxSide) ||
                       width * height > limits.maxPixels
                   ? OSErr(codecSizeErr)
                   : OSErr(noErr);
    }
};

} // namespace qtime
