/*
 * Encodes one image as a single-frame GIF89a through giflib, writing into a byte vector. encode
 * quantizes the pixels to a palette of at most 2^depth colours, copies that palette into a giflib
 * colour map rounded up to a power-of-two size, and has writeFrame emit the screen descriptor, an
 * optional graphic control block for transparency, comment extensions and the rows. Bytes reach
 * the output only through the writeBytes callback, and a failed encode trims the output back to
 * its length at the start.
 */
#include "GifEncoder.h"

#include "ColorQuantizer.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

#include <gif_lib.h>

#include <memory>

namespace qtime {

namespace {

// giflib's write callback: appends to the vector given as user data and reports 0 bytes written if
// the append throws, which giflib treats as a write error.
int writeBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    try {
        out->insert(out->end(), data, data + length);
        return length;
    } catch (...) {
        return 0;
    }
}

struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The smallest bit count, at least 1, whose power of two holds the palette: 1 or 2 entries give 1,
// 5 entries give 3, 256 give 8.
int bitsFor(std::size_t entries)
{
    int bits = 1;
    while ((std::size_t(1) << bits) < entries)
        ++bits;
    return bits;
}

OSErr writeFrame(GifFileType* gif, const IndexedImage& indexed, int width, int height,
                 const EncodeOptions& options, ColorMapObject* map, ProgressSink* progress)
{
    // Every giflib write failure is reported as memFullErr, the only way writeBytes can fail.
    if (EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map) != GIF_OK)
        return memFullErr;
    if (indexed.transparent >= 0) {
        // Graphic control bytes: flags 1 sets the transparency flag, a zero delay, then the
        // transparent index.
        const GifByteType control[4] = {1, 0, 0, GifByteType(indexed.transparent)};
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK)
            return memFullErr;
    }
    for (const TextItem& item : options.metadata.texts) {
        if (item.type == kUserDataTextComment && EGifPutComment(gif, item.text.c_str()) != GIF_OK)
            return memFullErr;
    }
    const bool interlaced = options.interlace != 0;
    if (EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) != GIF_OK)
        return memFullErr;
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    ProgressMeter meter(progress, uint64_t(height));
    uint64_t done = 0;
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
        // Rows go out in interlace pass order when interlaced (0, 8, ... then 4, 12, ... then 2,
        // 6, ... then 1, 3, ...); progress counts rows, so it reaches height in either case.
        for (int y = interlaced ? kStart[pass] : 0; y < height; y += interlaced ? kStep[pass] : 1) {
            auto* row = const_cast<GifPixelType*>(indexed.indices.data() + std::size_t(y) * std::size_t(width));
            if (EGifPutLine(gif, row, width) != GIF_OK)
                return memFullErr;
            if (const OSErr stop = meter.advance(++done); stop != noErr)
                return stop;
        }
    }
    return noErr;
}

} // namespace

// A bound, not an estimate: 100×100 pixels give codes 15016, plus 58 block length bytes, 1
// terminator and 1024 for headers and tables, 16099 before comments.
uint64_t GifEncoder::maxEncodedSize(int width, int height, const EncodeOptions& options) const
{
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    uint64_t comments = 0;
    for (const TextItem& item : options.metadata.texts)
        comments += item.text.size() + item.text.size() / 255 + 4;
    // 12-bit codes for every pixel at worst, in blocks of 255 bytes.
    const uint64_t codes = pixels * 3 / 2 + 16;
    return codes + codes / 255 + 1 + comments + 1024;
}

OSErr GifEncoder::encode(const PixelView& image, const EncodeOptions& options,
                         std::vector<uint8_t>& out, ProgressSink* progress)
{
    // GIF stores width and height in 16 bits, so larger sides cannot be written.
    if (image.empty() || image.width > 65535 || image.height > 65535)
        return paramErr;
    const int depth = options.depth >= 1 && options.depth <= 8 ? options.depth : 8;
    IndexedImage indexed;
    if (!quantize(image, depth, indexed))
        return memFullErr;
    const int bits = bitsFor(indexed.palette.size());
    // The colour map size is a power of two, as GIF requires, even when the palette holds fewer
    // colours.
    std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(1 << bits, nullptr));
    if (!map)
        return memFullErr;
    for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
        // Palette entries are packed with red in bits 16 to 23, green in bits 8 to 15 and blue in
        // bits 0 to 7.
        map->Colors[i].Red = GifByteType(indexed.palette[i] >> 16);
        map->Colors[i].Green = GifByteType(indexed.palette[i] >> 8);
        map->Colors[i].Blue = GifByteType(indexed.palette[i]);
    }
    // Remembered so a failed encode can remove what it appended and leave earlier contents of
    // `out` untouched.
    const std::size_t start = out.size();
    int openError = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, writeBytes, &openError));
    if (!gif)
        return memFullErr;
    // Requests version 89a, which graphic control and comment extensions need.
    EGifSetGifVersion(gif.get(), true);
    OSErr result = writeFrame(gif.get(), indexed, image.width, image.height, options, map.get(), progress);
    // Closing writes the trailer, so its failure counts; release hands the handle to EGifCloseFile
    // so GifCloser does not close it again.
    if (EGifCloseFile(gif.release(), nullptr) != GIF_OK && result == noErr)
        result = memFullErr;
    if (result != noErr)
        out.resize(start);
    return result;
}

} // namespace qtime
