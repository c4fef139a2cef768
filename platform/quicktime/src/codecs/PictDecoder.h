#pragma once

#include "ImageDecoder.h"

#include <memory>

namespace qtime {

// QuickDraw pictures (PICT version 2), with or without the 512-byte file header, played by
// QuickDraw (DrawPicture) into a 32-bit GWorld of the frame's size that starts transparent.
class PictDecoder final : public ImageDecoder {
public:
    PictDecoder(std::span<const uint8_t> data, const DecodeLimits& limits);
    ~PictDecoder() override;

    static bool sniff(std::span<const uint8_t> data);
    // Where the picture begins: 0, or 512 after a file header.
    static std::size_t pictureOffset(std::span<const uint8_t> data);

    Result<ImageInfo> info(uint32_t index) override;
    OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) override;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace qtime
