#pragma once

#include "ImageDecoder.h"

#include <memory>

namespace qtime {

// GIF through giflib. Every frame is an image of the size of the logical screen: the frame at
// its place, its transparent colour and the rest of the screen transparent (frames are not
// combined). Frames are found without decoding them. Metadata: comment extensions.
class GifDecoder final : public ImageDecoder {
public:
    GifDecoder(std::span<const uint8_t> data, const DecodeLimits& limits);
    ~GifDecoder() override;

    static bool sniff(std::span<const uint8_t> data);

    Result<uint32_t> imageCount() override;
    Result<ImageInfo> info(uint32_t index) override;
    OSErr decode(uint32_t index, PixelImage& out, ProgressSink* progress) override;
    OSErr readMetadata(Metadata& out) override;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace qtime
