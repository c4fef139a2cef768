/*
 * Decodes a PNG through libpng into an ARGB PixelImage that the caller has already sized. read
 * creates the libpng structures, feeds them the span through readBytes and sets the setjmp landing
 * point. readRows then sets the transforms, checks the row width and reads each row with progress.
 * Any libpng error reaches onError, whose longjmp returns to read; read frees the structures and
 * empties out.
 */
#include "PngLibpngReader.h"

#include "ProgressMeter.h"

#include <png.h>

#include <cstring>

namespace qtime {

namespace {

// The byte source of libpng's reads. libpng's errors leave through longjmp, so nothing with a
// destructor may live on a frame between setjmp and the failing call.
struct PngSource {
    const uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void readBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The test compares against the bytes left, not position plus length, so a huge length cannot
    // wrap around. png_error then leaves through onError and never returns here.
    if (length > source->size - source->position)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

void onError(png_structp png, png_const_charp)
{
    // This must not return, because libpng expects its error handler to leave; it jumps back to
    // the setjmp in read.
    png_longjmp(png, 1);
}

// Warnings are ignored and never stop the read.
void onWarning(png_structp, png_const_charp) {}

// Sets libpng up to give 8-bit ARGB rows and reads them. Only trivially destructible objects
// live here: libpng may leave through longjmp.
OSErr readRows(png_structp png, png_infop info, const DecodeLimits& limits, PixelImage& out,
               ProgressSink* progress)
{
    png_set_user_limits(png, uint32_t(limits.maxSide), uint32_t(limits.maxSide));
    png_set_chunk_malloc_max(png, limits.maxMetadataBytes);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    // Palettes, grey below 8 bits and tRNS all become 8-bit channels. tRNS yields an alpha
    // channel, which is why alpha also tests PNG_INFO_tRNS.
    png_set_expand(png);
    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // With alpha, RGBA is turned into ARGB. Without alpha, an opaque 0xFF is put in front of RGB.
    // Either way a pixel takes 4 bytes.
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    // This is 7 passes for an Adam7 image and 1 otherwise. Each pass reads every row into the same
    // buffers, so the progress total is passes times height.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms, a row must be exactly as wide as out's. A header that disagrees with
    // the size out was allocated at is rejected before any row is read.
    if (png_get_rowbytes(png, info) != out.rowBytes())
        return codecBadDataErr;
    ProgressMeter meter(progress, uint64_t(passes) * uint64_t(out.height()));
    uint64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < out.height(); ++y) {
            png_read_row(png, out.row(y), nullptr);
            if (const OSErr stop = meter.advance(++done); stop != noErr)
                return stop;
        }
    }
    // Reads the chunks after the image data; an error there also leaves through longjmp.
    png_read_end(png, nullptr);
    return noErr;
}

} // namespace

OSErr PngLibpngReader::read(std::span<const uint8_t> data, const DecodeLimits& limits,
                            PixelImage& out, ProgressSink* progress)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return memFullErr;
    }
    PngSource source{data.data(), data.size(), 0};
    png_set_read_fn(png, &source, readBytes);
    // setjmp returns nonzero after a longjmp from any libpng call below. out may already hold some
    // rows by then, so it is emptied.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.reset();
        return codecBadDataErr;
    }
    const OSErr result = readRows(png, info, limits, out, progress);
    png_destroy_read_struct(&png, &info, nullptr);
    if (result != noErr)
        out.reset();
    return result;
}

} // namespace qtime
