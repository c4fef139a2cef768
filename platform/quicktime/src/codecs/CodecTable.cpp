/*
 * Holds the fixed list of codecs and looks rows up by their four-character type. Each row's
 * function pointers build a fresh decoder over the given bytes or a fresh encoder.
 */
#include "CodecTable.h"

#include "GifDecoder.h"
#include "GifEncoder.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "PngDecoder.h"
#include "PngEncoder.h"
#include "RawCodec.h"
#include "TiffDecoder.h"
#include "TiffEncoder.h"

namespace qtime {

namespace {

// Formats whose data is a whole file find their own size and depth in it, so the description facts
// are ignored.
template <class Decoder>
std::unique_ptr<ImageDecoder> fileDecoder(std::span<const uint8_t> data, const DescriptionFacts&,
                                          const DecodeLimits& limits)
{
    return std::make_unique<Decoder>(data, limits);
}

// 'raw ' bytes carry no header, so width, height and depth come from the description.
std::unique_ptr<ImageDecoder> rawDecoder(std::span<const uint8_t> data, const DescriptionFacts& facts,
                                         const DecodeLimits& limits)
{
    return std::make_unique<RawDecoder>(data, facts.width, facts.height, facts.depth, limits);
}

template <class Encoder> std::unique_ptr<ImageEncoder> encoder()
{
    return std::make_unique<Encoder>();
}

const CodecRow kCodecs[] = {
    {fourCC("raw "), "None", rawDecoder, encoder<RawEncoder>},
    {fourCC("jpeg"), "Photo - JPEG", fileDecoder<JpegDecoder>, encoder<JpegEncoder>},
    {fourCC("png "), "PNG", fileDecoder<PngDecoder>, encoder<PngEncoder>},
    {fourCC("tiff"), "TIFF", fileDecoder<TiffDecoder>, encoder<TiffEncoder>},
    {fourCC("gif "), "GIF", fileDecoder<GifDecoder>, encoder<GifEncoder>},
};

} // namespace

std::span<const CodecRow> codecRows()
{
    return kCodecs;
}

const CodecRow* findCodec(OSType type)
{
    // A linear search: the first row with the type wins, and an unknown type gives null.
    for (const CodecRow& row : kCodecs) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

} // namespace qtime
