#pragma once

#include "CodecTypes.h"
#include "PixelImage.h"

#include <QuickTime/ImageCompression.h>

#include <cstdint>
#include <optional>
#include <span>

namespace qtime {

// The common PNG (8-bit grey, grey and alpha, RGB or RGBA, maybe with tRNS, not interlaced) in
// one pass: the image data inflated at once with libdeflate and unfiltered straight into ARGB
// rows, the same bytes libpng's path gives. It takes only a file libpng would read without a
// complaint: every CRC right, the chunks in plain order (IHDR, ancillary chunks, the IDAT chunks
// together, ancillary chunks, IEND), no chunk beyond the metadata limit, a zlib stream that
// ends with the IDAT data and inflates to exactly the image's rows, known filter types. Anything
// else it declines before it writes a row or reports progress, and libpng reads the file as
// before, with the same error or the same pixels.
class PngFastReader {
public:
    // nullopt: declined (`out` may hold scraps; libpng writes every row or empties it).
    // Otherwise noErr, or the progress procedure's stop (`out` then emptied). `out` is already
    // allocated at the header's size.
    static std::optional<OSErr> read(std::span<const uint8_t> data, const DecodeLimits& limits,
                                     PixelImage& out, ProgressSink* progress);
};

} // namespace qtime
