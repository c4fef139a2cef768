#pragma once

#include "ImageEncoder.h"

#include <Carbon/QuickDraw.h>

namespace qtime {

// QuickDraw pictures (PICT version 2, extended header), recorded by QuickDraw from one CopyBits
// of the image: 32-bit direct pixels, PackBits per component, an alpha plane when some pixel is
// translucent. With `fileHeader` the 512-byte file header comes first (a PICT file), without it
// the bytes are those of a PicHandle.
class PictEncoder final : public ImageEncoder {
public:
    explicit PictEncoder(bool fileHeader = true) : m_fileHeader(fileHeader) {}

    OSErr encode(const PixelView& image, const EncodeOptions& options, std::vector<uint8_t>& out,
                 ProgressSink* progress) override;
    uint64_t maxEncodedSize(int width, int height, const EncodeOptions& options) const override;

    // A new PicHandle of the image, recorded as encode() does; the caller disposes of it.
    static OSErr record(const PixelView& image, Fixed hRes, Fixed vRes, PicHandle& picture);

private:
    bool m_fileHeader;
};

} // namespace qtime
