/*
 * Decodes TIFF data in memory with libtiff, treating every directory as an image. A Context holds
 * the libtiff handle, the memory stream it reads through and the directory count. open runs once
 * on first use, and select then moves to a directory and reads its Layout before info, decode or
 * readMetadata use it. decode takes a strip path for contiguous 8-bit RGB or RGBA and otherwise
 * uses libtiff's RGBA interface; both paths produce ARGB with straight alpha. Data errors go
 * through fail, while an out-of-range index comes back as plain paramErr.
 */
#include "TiffDecoder.h"

#include "Resolution.h"
#include "TextKeys.h"
#include "TiffStream.h"

#include "QuickTime/ImageCompression.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace qtime {

namespace {

// Lets unique_ptr close a libtiff handle with TIFFClose.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Holds the fields of the current directory that choose the decode path and the reported depth.
// The defaults are the values used when a tag is absent.
struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t alphaKind = EXTRASAMPLE_UNSPECIFIED; // of the one extra sample, if any
    bool hasAlpha = false;
};

Layout readLayout(TIFF* tiff)
{
    Layout l;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
    // With no photometric tag, three or more samples are taken as RGB and fewer as grey.
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    // Only the first extra sample is examined. Any extra sample counts as alpha, and its kind says
    // whether that alpha is associated (premultiplied) or not.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0) {
        l.hasAlpha = true;
        l.alphaKind = extraKinds[0];
    }
    return l;
}

// Gives the depth reported by info: 1 for bilevel grey, 40 for deeper grey, 32 for anything with
// alpha, the palette's bits capped at 8, and 24 otherwise.
int depthOf(const Layout& l)
{
    if (l.photometric == PHOTOMETRIC_PALETTE)
        return l.hasAlpha ? 32 : std::min<int>(l.bits, 8);
    if (l.hasAlpha)
        return 32;
    if (l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE)
        return l.bits == 1 ? 1 : 40;
    return 24;
}

Fixed resolutionOf(TIFF* tiff, ttag_t tag)
{
    float value = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Without the tag, the resolution is 72 per inch in 16.16 fixed point.
    if (!TIFFGetField(tiff, tag, &value))
        return 72 << 16;
    // A per-centimetre value is converted to per inch, so 118.11 per cm becomes about 300 per
    // inch.
    return fixedResolution(unit == RESUNIT_CENTIMETER ? value * 2.54 : value);
}

// libtiff's RGBA interface gives alpha multiplied in; ARGB here holds it straight.
void unpremultiply(uint8_t* argb)
{
    const unsigned a = argb[0];
    // Zero and full alpha are left untouched, which also avoids dividing by zero.
    if (a == 0 || a == 255)
        return;
    // For a = 128 and a stored channel of 64, (64 * 255 + 64) / 128 = 128. Adding a / 2 rounds to
    // nearest, and the min keeps the result within 255.
    for (int c = 1; c < 4; ++c)
        argb[c] = uint8_t(std::min(255u, (argb[c] * 255u + a / 2) / a));
}

// Four RGB pixels (12 bytes) as four opaque ARGB pixels, a word at a time: the bytes of each
// little-endian word are shifted into place rather than moved one by one.
void expandFourLittleEndian(const uint8_t* source, uint8_t* target)
{
    uint32_t w[3];
    std::memcpy(w, source, sizeof w); // r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3
    // On a little-endian machine w[0] has r0 in its low byte, so shifting left by 8 and adding
    // 0xFF lays out FF r0 g0 b0 in memory. The second pixel takes r1 from the top of w[0] and g1,
    // b1 from the bottom of w[1], and so on.
    const uint32_t argb[4] = {w[0] << 8 | 0xFF, (w[0] >> 16 & 0xFF00) | w[1] << 16 | 0xFF,
                              (w[1] >> 8 & 0xFFFF00) | w[2] << 24 | 0xFF, (w[2] & 0xFFFFFF00) | 0xFF};
    std::memcpy(target, argb, sizeof argb);
}

// One row of 8-bit RGB or RGBA samples as ARGB.
void convertRow(const uint8_t* source, uint8_t* target, uint32_t width, const Layout& layout)
{
    if (!layout.hasAlpha) {
        uint32_t x = 0;
        // The word-at-a-time path depends on byte order, so big-endian machines use only the
        // per-pixel loop. That loop also finishes the last one to three pixels of every row.
        if constexpr (std::endian::native == std::endian::little) {
            for (; x + 4 <= width; x += 4, source += 12, target += 16)
                expandFourLittleEndian(source, target);
        }
        for (; x < width; ++x, source += 3, target += 4) {
            const uint8_t argb[4] = {0xFF, source[0], source[1], source[2]};
            std::memcpy(target, argb, 4);
        }
        return;
    }
    // RGBA is rotated to ARGB. Only associated alpha is unpremultiplied; unassociated samples pass
    // through unchanged.
    const bool associated = layout.alphaKind == EXTRASAMPLE_ASSOCALPHA;
    for (uint32_t x = 0; x < width; ++x, source += 4, target += 4) {
        target[0] = source[3];
        target[1] = source[0];
        target[2] = source[1];
        target[3] = source[2];
        if (associated)
            unpremultiply(target);
    }
}

} // namespace

// stream is declared before tiff, and members are destroyed in reverse order, so TIFFClose runs
// while the stream it reads through still exists. count stays 0 until open succeeds.
struct TiffDecoder::Context : DecoderState {
    using DecoderState::DecoderState;
    TiffStream stream;
    TiffHandle tiff;
    uint32_t count = 0;
    OSErr open();
    OSErr select(uint32_t index, Layout& layout);
    const uint8_t* stripBytes(uint32_t strip, std::size_t want, std::vector<uint8_t>& buffer);
    OSErr readStrips(const Layout& layout, PixelImage& out, ProgressSink* progress);
    OSErr readRgba(const Layout& layout, PixelImage& out, ProgressSink* progress);
};

TiffDecoder::TiffDecoder(std::span<const uint8_t> data, const DecodeLimits& limits)
    : m_context(std::make_unique<Context>(data, limits))
{
}

TiffDecoder::~TiffDecoder() = default;

bool TiffDecoder::sniff(std::span<const uint8_t> data)
{
    if (data.size() < 4)
        return false;
    // "II" marks little-endian and "MM" big-endian order. Version 42 is classic TIFF and 43 is
    // BigTIFF, each written in the matching byte order.
    const bool little = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
    const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
    return little || big;
}

// Opens the data and counts its directories; libtiff refuses directory loops itself, and the
// count is bounded by the limits.
OSErr TiffDecoder::Context::open()
{
    // Does its work at most once: after a successful open, or once an error is held, it returns
    // the stored error state.
    if (tiff || error != noErr)
        return error;
    if (!sniff(data))
        return fail(codecBadDataErr);
    tiff.reset(TiffStream::openForReading(stream, data));
    if (!tiff)
        return fail(codecBadDataErr);
    const tdir_t directories = TIFFNumberOfDirectories(tiff.get());
    if (directories == 0)
        return fail(codecBadDataErr);
    if (directories > limits.maxImages)
        return fail(codecSizeErr);
    count = directories;
    return noErr;
}

OSErr TiffDecoder::Context::select(uint32_t index, Layout& layout)
{
    if (const OSErr opened = open(); opened != noErr)
        return opened;
    // An out-of-range index is returned as paramErr before libtiff is touched.
    if (index >= count)
        return paramErr;
    if (!TIFFSetDirectory(tiff.get(), tdir_t(index)))
        return codecBadDataErr;
    layout = readLayout(tiff.get());
    // These zeros are refused here because readStrips clamps rows per strip to [1, height], which
    // needs a non-zero height.
    if (layout.width == 0 || layout.height == 0 || layout.samples == 0)
        return codecBadDataErr;
    return checkSize(layout.width, layout.height);
}

Result<uint32_t> TiffDecoder::imageCount()
{
    if (const OSErr error = m_context->open(); error != noErr)
        return Result<uint32_t>::failure(error);
    return m_context->count;
}

Result<ImageInfo> TiffDecoder::info(uint32_t index)
{
    Context& c = *m_context;
    Layout layout;
    if (const OSErr error = c.select(index, layout); error != noErr)
        return Result<ImageInfo>::failure(error == paramErr ? error : c.fail(error));
    ImageInfo info;
    info.width = int(layout.width);
    info.height = int(layout.height);
    info.depth = depthOf(layout);
    info.hasAlpha = layout.hasAlpha;
    info.hRes = resolutionOf(c.tiff.get(), TIFFTAG_XRESOLUTION);
    info.vRes = resolutionOf(c.tiff.get(), TIFFTAG_YRESOLUTION);
    info.codecName = "TIFF";
    info.codecType = fourCC("tiff");
    return info;
}

// The `want` bytes of a strip. Uncompressed strips are read where they lie in the data, once
// their place is checked; others are decoded into the buffer.
const uint8_t* TiffDecoder::Context::stripBytes(uint32_t strip, std::size_t want, std::vector<uint8_t>& buffer)
{
    TIFF* t = tiff.get();
    uint16_t compression = COMPRESSION_NONE;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &fillOrder);
    // Only uncompressed data with the default bit order is already in decoded form. Reversed fill
    // order or any compression needs libtiff's decoding.
    if (compression == COMPRESSION_NONE && fillOrder == FILLORDER_MSB2LSB) {
        int missing = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(t, strip, &missing);
        const uint64_t stored = TIFFGetStrileByteCountWithErr(t, strip, &missing);
        // offset <= size is checked first, so size - offset cannot wrap. The strip's stored byte
        // count must also cover the rows asked for.
        const bool fits = !missing && stored >= want && offset <= data.size() && want <= data.size() - offset;
        return fits ? data.data() + offset : nullptr;
    }
    // The buffer is shared across strips and only grows.
    if (buffer.size() < want)
        buffer.resize(want);
    const tmsize_t got = TIFFReadEncodedStrip(t, strip, buffer.data(), tmsize_t(want));
    // A short or failed decode gives null, which readStrips turns into codecBadDataErr.
    return got == tmsize_t(want) ? buffer.data() : nullptr;
}

// 8-bit RGB or RGBA in strips: each strip read once, its rows turned into ARGB as stored.
OSErr TiffDecoder::Context::readStrips(const Layout& layout, PixelImage& out, ProgressSink* progress)
{
    TIFF* t = tiff.get();
    uint32_t rowsPerStrip = layout.height;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A ROWSPERSTRIP larger than the image is cut to the height, and 0 is raised to 1 so the loop
    // always advances.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, layout.height);
    const std::size_t rowBytes = std::size_t(layout.width) * layout.samples;
    std::vector<uint8_t> buffer;
    ProgressMeter meter(progress, layout.height);
    for (uint32_t top = 0; top < layout.height; top += rowsPerStrip) {
        // With a height of 100 and 16 rows per strip, strips start at rows 0, 16, ..., 96, and the
        // last one holds 4 rows.
        const uint32_t rows = std::min(rowsPerStrip, layout.height - top);
        // Plane 0 is always correct here, because only contiguous data takes this path.
        const uint8_t* strip = stripBytes(TIFFComputeStrip(t, top, 0), rowBytes * rows, buffer);
        if (!strip)
            return codecBadDataErr;
        for (uint32_t r = 0; r < rows; ++r)
            convertRow(strip + r * rowBytes, out.row(int(top + r)), layout.width, layout);
        // Progress is counted in rows after each strip. Any result other than noErr from the meter
        // stops decoding and is returned as it is.
        if (const OSErr stop = meter.advance(top + rows); stop != noErr)
            return stop;
    }
    return noErr;
}

// Any other layout: libtiff's RGBA interface, top row first.
OSErr TiffDecoder::Context::readRgba(const Layout& layout, PixelImage& out, ProgressSink* progress)
{
    char message[1024] = "";
    if (!TIFFRGBAImageOK(tiff.get(), message))
        return codecBadDataErr;
    static_assert(sizeof(uint32_t) == 4);
    // libtiff writes one packed 32-bit value per pixel straight into out, top row first. The final
    // 1 makes it stop at the first error.
    if (!TIFFReadRGBAImageOriented(tiff.get(), layout.width, layout.height,
                                   reinterpret_cast<uint32_t*>(out.data()), ORIENTATION_TOPLEFT, 1))
        return codecBadDataErr;
    for (int y = 0; y < out.height(); ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < out.width(); ++x, p += 4) {
            uint32_t abgr = 0; // the packed value TIFFGetR and the others read
            // Each packed value is read from the pixel, then its channels are written back over
            // the same four bytes in A, R, G, B order.
            std::memcpy(&abgr, p, 4);
            p[0] = uint8_t(TIFFGetA(abgr));
            p[1] = uint8_t(TIFFGetR(abgr));
            p[2] = uint8_t(TIFFGetG(abgr));
            p[3] = uint8_t(TIFFGetB(abgr));
            // libtiff delivers alpha premultiplied, so it is undone whenever the directory has
            // alpha, whatever kind it declares.
            if (layout.hasAlpha)
                unpremultiply(p);
        }
    }
    // This path reports progress only once, when the whole image is done.
    return ProgressMeter(progress, 1).advance(1);
}

OSErr TiffDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    Context& c = *m_context;
    Layout layout;
    if (const OSErr error = c.select(index, layout); error != noErr)
        return error == paramErr ? error : c.fail(error);
    if (!out.allocate(int(layout.width), int(layout.height)))
        return memFullErr;
    // The strip path takes only contiguous, untiled, 8-bit RGB with three samples, or four samples
    // where the fourth is alpha. Palette, grey, other depths, separate planes and tiles all go to
    // readRgba.
    const bool plain = layout.bits == 8 &&
                       ((layout.samples == 3 && !layout.hasAlpha) || (layout.samples == 4 && layout.hasAlpha)) &&
                       layout.photometric == PHOTOMETRIC_RGB &&
                       layout.planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(c.tiff.get());
    const OSErr result = plain ? c.readStrips(layout, out, progress) : c.readRgba(layout, out, progress);
    if (result != noErr)
        out.reset();
    // Only data errors go through fail. memFullErr, progress stops and paramErr are returned
    // unchanged.
    return result == codecBadDataErr ? c.fail(result) : result;
}

OSErr TiffDecoder::readMetadata(Metadata& out)
{
    Context& c = *m_context;
    Layout layout;
    if (const OSErr error = c.select(0, layout); error != noErr)
        return c.fail(error);
    // A single budget covers all the text tags and the ICC profile together. Going over it fails
    // with codecSizeErr.
    std::size_t budget = c.limits.maxMetadataBytes;
    for (int tag : {269, 270, 305, 306, 315, 33432}) {
        const char* text = nullptr;
        const TextKey* key = textKeyForTiffTag(tag);
        // A tag is skipped when no text key maps it, when the directory lacks it, or when its
        // value is null.
        if (!key || !TIFFGetField(c.tiff.get(), ttag_t(tag), &text) || !text)
            continue;
        const std::size_t length = std::strlen(text);
        if (length > budget)
            return codecSizeErr;
        budget -= length;
        out.texts.push_back({key->userDataType, asUtf8(text)});
    }
    uint32_t profileLength = 0;
    void* profile = nullptr;
    if (TIFFGetField(c.tiff.get(), TIFFTAG_ICCPROFILE, &profileLength, &profile) && profile) {
        if (profileLength > budget)
            return codecSizeErr;
        const auto* bytes = static_cast<const uint8_t*>(profile);
        out.iccProfile.assign(bytes, bytes + profileLength);
    }
    return noErr;
}

} // namespace qtime
