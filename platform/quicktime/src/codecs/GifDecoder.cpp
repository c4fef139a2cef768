/*
 * Decodes GIF data through giflib reading from an in-memory span, presenting each frame as an
 * image the size of the logical screen. The first call to any public method runs scan, which walks
 * every record once without decoding pixels to collect frame rectangles, transparent indices and
 * comment text, and widens the screen to contain every frame. decode then opens a fresh giflib
 * session, walks the records again from the start, and draws only the requested frame onto a
 * transparent canvas. Failures in scan and data errors in decode are recorded in the shared sticky
 * error, so later calls return the same code.
 */
#include "GifDecoder.h"

#include "TextKeys.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qtime {

namespace {

struct GifSource {
    std::span<const uint8_t> data;
    std::size_t position = 0;
};

// giflib's read callback: copies up to `length` bytes from the current position and returns how
// many it copied, fewer at the end of the data; a negative length copies nothing.
int readBytes(GifFileType* gif, GifByteType* out, int length)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t count = std::min<std::size_t>(std::size_t(std::max(length, 0)),
                                                    source->data.size() - source->position);
    std::memcpy(out, source->data.data() + source->position, count);
    source->position += count;
    return int(count);
}

// Lets a unique_ptr close the decoder session on every return path.
struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// What the walk over the records learns of one frame.
struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    // The palette index drawn as transparent, or -1 when the frame has none.
    int transparent = -1;
};

// Walks the records of an open GIF: frames (their data decoded only for frame `decodeIndex`,
// else skipped block by block), graphic control and comment extensions.
struct Walker {
    GifFileType* gif;
    const DecodeLimits& limits;
    std::vector<Frame> frames;
    std::vector<std::string> comments;
    // Running total of comment bytes, checked against limits.maxMetadataBytes.
    std::size_t commentBytes = 0;
    // Set by a graphic control extension and consumed by the next image descriptor, since the
    // extension comes before the frame it describes.
    int pendingTransparent = -1;

    OSErr walk(long decodeIndex, PixelImage* canvas);
    OSErr extension();
    OSErr skipImage();
    OSErr drawImage(const Frame& frame, PixelImage& canvas);
};

// Reads one extension record sub-block by sub-block until giflib returns a null block.
OSErr Walker::extension()
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return codecBadDataErr;
    bool first = true;
    while (block) {
        // Each sub-block starts with its length byte; the payload follows from block[1].
        const std::size_t length = block[0];
        if (code == GRAPHICS_EXT_FUNC_CODE && first && length >= 4)
            pendingTransparent = (block[1] & 1) ? block[4] : -1;
        if (code == COMMENT_EXT_FUNC_CODE) {
            // Stops the whole walk with codecSizeErr once the comments together would exceed the
            // metadata limit.
            if (commentBytes + length > limits.maxMetadataBytes)
                return codecSizeErr;
            // The first sub-block of a comment extension starts a new string; later ones extend
            // it.
            if (first)
                comments.emplace_back();
            comments.back().append(reinterpret_cast<const char*>(block + 1), length);
            commentBytes += length;
        }
        first = false;
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return codecBadDataErr;
    }
    return noErr;
}

// Reads past one frame's compressed data without decoding it, which keeps scanning cheap.
OSErr Walker::skipImage()
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK)
        return codecBadDataErr;
    while (block) {
        if (DGifGetCodeNext(gif, &block) != GIF_OK)
            return codecBadDataErr;
    }
    return noErr;
}

// Decodes the current frame's rows into the canvas as ARGB, using the local colour table if there
// is one, else the global one.
OSErr Walker::drawImage(const Frame& frame, PixelImage& canvas)
{
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!map || !map->Colors)
        return codecBadDataErr;
    std::vector<GifPixelType> line(std::size_t(frame.width));
    // The GIF interlace passes: rows 0, 8, 16, ... then 4, 12, ... then 2, 6, 10, ... then 1, 3,
    // 5, ...; giflib returns the rows in that order, so y follows the same sequence.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const int passes = frame.interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.interlaced ? kStart[pass] : 0;
        const int step = frame.interlaced ? kStep[pass] : 1;
        for (int y = start; y < frame.height; y += step) {
            if (DGifGetLine(gif, line.data(), frame.width) != GIF_OK)
                return codecBadDataErr;
            // Rows and columns that fall outside the canvas are still read so the stream stays in
            // step, but they are not drawn.
            const int cy = frame.top + y;
            if (cy >= canvas.height())
                continue;
            uint8_t* row = canvas.row(cy);
            for (int x = 0; x < frame.width && frame.left + x < canvas.width(); ++x) {
                const int index = line[std::size_t(x)];
                // Transparent pixels and indices beyond the colour table are left as the canvas's
                // cleared value.
                if (index == frame.transparent || index >= map->ColorCount)
                    continue;
                uint8_t* p = row + std::size_t(frame.left + x) * 4;
                // Byte order is alpha, red, green, blue; every drawn pixel is opaque.
                p[0] = 0xFF;
                p[1] = map->Colors[index].Red;
                p[2] = map->Colors[index].Green;
                p[3] = map->Colors[index].Blue;
            }
        }
    }
    return noErr;
}

// With decodeIndex -1 and no canvas it skips every frame to the terminator; otherwise it stops as
// soon as frame decodeIndex has been drawn, leaving later records unread.
OSErr Walker::walk(long decodeIndex, PixelImage* canvas)
{
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return codecBadDataErr;
        if (type == TERMINATE_RECORD_TYPE)
            return frames.empty() ? OSErr(codecBadDataErr) : OSErr(noErr);
        if (type == EXTENSION_RECORD_TYPE) {
            if (const OSErr error = extension(); error != noErr)
                return error;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK)
            return codecBadDataErr;
        const GifImageDesc& desc = gif->Image;
        Frame frame{desc.Left, desc.Top, desc.Width, desc.Height, desc.Interlace, pendingTransparent};
        pendingTransparent = -1;
        if (frame.width <= 0 || frame.height <= 0)
            return codecBadDataErr;
        // The image-count check comes before push_back, so at most maxImages frames are ever
        // recorded.
        if (frames.size() == limits.maxImages || uint64_t(frame.width) * uint64_t(frame.height) > limits.maxPixels)
            return codecSizeErr;
        // frames.size() before push_back is this frame's index, so decodeIndex 2 draws the third
        // frame.
        const bool wanted = canvas && long(frames.size()) == decodeIndex;
        frames.push_back(frame);
        if (const OSErr error = wanted ? drawImage(frame, *canvas) : skipImage(); error != noErr)
            return error;
        if (wanted)
            return noErr;
    }
}

} // namespace

// The decoder's state, shared by every public method; frames and comments are filled only by a
// successful scan.
struct GifDecoder::Context : DecoderState {
    using DecoderState::DecoderState;
    int screenWidth = 0;
    int screenHeight = 0;
    // Bits per pixel of the global colour table, or 8 when there is none.
    int colorBits = 8;
    std::vector<Frame> frames;
    std::vector<std::string> comments;
    bool scanned = false;
    OSErr open(GifSource& source, GifHandle& gif);
    OSErr scan();
};

GifDecoder::GifDecoder(std::span<const uint8_t> data, const DecodeLimits& limits)
    : m_context(std::make_unique<Context>(data, limits))
{
}

GifDecoder::~GifDecoder() = default;

bool GifDecoder::sniff(std::span<const uint8_t> data)
{
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(data.data(), "GIF89a", 6) == 0);
}

// The caller owns `source` and `gif`; source is declared first in each caller so the handle that
// reads through it is closed before it goes out of scope.
OSErr GifDecoder::Context::open(GifSource& source, GifHandle& gif)
{
    if (!sniff(data))
        return codecBadDataErr;
    source.data = data;
    int openError = 0;
    gif.reset(DGifOpen(&source, readBytes, &openError));
    if (!gif)
        return openError == D_GIF_ERR_NOT_ENOUGH_MEM ? OSErr(memFullErr) : OSErr(codecBadDataErr);
    return noErr;
}

// Finds every frame and comment once; the screen is at least as large as every frame.
OSErr GifDecoder::Context::scan()
{
    // Memoised: after one success it returns noErr at once, and after a failure it returns the
    // same sticky error.
    if (scanned || error != noErr)
        return error;
    GifSource source;
    GifHandle gif;
    if (const OSErr opened = open(source, gif); opened != noErr)
        return fail(opened);
    Walker walker{gif.get(), limits, {}, {}, 0, -1};
    if (const OSErr walked = walker.walk(-1, nullptr); walked != noErr)
        return fail(walked);
    screenWidth = gif->SWidth;
    screenHeight = gif->SHeight;
    for (const Frame& frame : walker.frames) {
        // The screen grows to hold every frame, so a screen width of 10 with a frame at left 5 and
        // width 20 becomes 25.
        screenWidth = std::max(screenWidth, frame.left + frame.width);
        screenHeight = std::max(screenHeight, frame.top + frame.height);
    }
    if (const OSErr tooLarge = checkSize(uint64_t(screenWidth), uint64_t(screenHeight)); tooLarge != noErr)
        return fail(tooLarge);
    colorBits = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 8;
    frames = std::move(walker.frames);
    comments = std::move(walker.comments);
    scanned = true;
    return noErr;
}

Result<uint32_t> GifDecoder::imageCount()
{
    if (const OSErr error = m_context->scan(); error != noErr)
        return Result<uint32_t>::failure(error);
    return uint32_t(m_context->frames.size());
}

Result<ImageInfo> GifDecoder::info(uint32_t index)
{
    Context& c = *m_context;
    if (const OSErr error = c.scan(); error != noErr)
        return Result<ImageInfo>::failure(error);
    if (index >= c.frames.size())
        return Result<ImageInfo>::failure(paramErr);
    ImageInfo info;
    info.width = c.screenWidth;
    info.height = c.screenHeight;
    // A frame smaller than the screen leaves transparent margins, so it reports alpha even without
    // a transparent index; a 40×50 frame on a 100×50 screen gives depth 32.
    const bool covers = c.frames[index].width == c.screenWidth && c.frames[index].height == c.screenHeight;
    info.hasAlpha = c.frames[index].transparent >= 0 || !covers;
    // Without alpha, the depth is the global table's bit count held to the range 1 to 8.
    info.depth = info.hasAlpha ? 32 : std::clamp(c.colorBits, 1, 8);
    info.codecName = "GIF";
    info.codecType = fourCC("gif ");
    return info;
}

OSErr GifDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    Context& c = *m_context;
    if (const OSErr error = c.scan(); error != noErr)
        return error;
    if (index >= c.frames.size())
        return paramErr;
    if (!out.allocate(c.screenWidth, c.screenHeight))
        return memFullErr;
    // Zero means fully transparent, the value of every pixel the frame does not draw.
    out.clear(0);
    GifSource source;
    GifHandle gif;
    OSErr result = c.open(source, gif);
    if (result == noErr) {
        Walker walker{gif.get(), c.limits, {}, {}, 0, -1};
        result = walker.walk(long(index), &out);
    }
    if (result == noErr)
        result = ProgressMeter(progress, 1).advance(1);
    if (result != noErr)
        out.reset();
    // Only bad data is made sticky; memory and progress stops are returned without being recorded.
    return result == codecBadDataErr ? c.fail(result) : result;
}

OSErr GifDecoder::readMetadata(Metadata& out)
{
    Context& c = *m_context;
    if (const OSErr error = c.scan(); error != noErr)
        return error;
    for (const std::string& comment : c.comments)
        out.texts.push_back({kUserDataTextComment, asUtf8(comment)});
    return noErr;
}

} // namespace qtime
