/*
 * Drives one decoder through everything it can report, in the order of the ImageDecoder interface:
 * the count, then the header and pixels of each image up to maxImages, then the metadata. Decoded
 * pixels and metadata are discarded; only the first error matters.
 */
#include "ImageReading.h"

#include <algorithm>

namespace qtime {

OSErr readEverything(const FormatRow& format, std::span<const uint8_t> data, const DecodeLimits& limits,
                     uint32_t maxImages)
{
    std::unique_ptr<ImageDecoder> decoder = format.makeDecoder(data, limits);
    const Result<uint32_t> count = decoder->imageCount();
    if (!count)
        return count.error();
    // A count of 0 or a maxImages of 0 skips straight to the metadata.
    for (uint32_t i = 0; i < std::min(*count, maxImages); ++i) {
        const Result<ImageInfo> info = decoder->info(i);
        if (!info)
            return info.error();
        PixelImage pixels;
        if (const OSErr error = decoder->decode(i, pixels, nullptr); error != noErr)
            return error;
    }
    Metadata metadata;
    return decoder->readMetadata(metadata);
}

} // namespace qtime
