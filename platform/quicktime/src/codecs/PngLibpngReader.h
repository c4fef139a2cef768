#pragma once

#include "CodecTypes.h"
#include "PixelImage.h"

#include <QuickTime/ImageCompression.h>

#include <cstdint>
#include <span>

namespace qtime {

// Any PNG's pixels through libpng, row by row: every colour type and bit depth, interlaced or
// not, expanded to 8-bit ARGB. What libpng rejects (a bad CRC on a critical chunk, too little
// image data, a bad filter type) is codecBadDataErr.
class PngLibpngReader {
public:
    // Fills `out`, already allocated at the header's size. A failure to read empties `out`;
    // memFullErr (libpng's structures could not be made) leaves it as it is.
    static OSErr read(std::span<const uint8_t> data, const DecodeLimits& limits, PixelImage& out,
                      ProgressSink* progress);
};

} // namespace qtime
