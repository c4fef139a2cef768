/*
 * Writes one image into a caller's vector as a single-directory TIFF through libtiff. encode fills
 * a Plan (depth, samples, compression and rows per strip) and opens a TiffStream that appends to
 * the vector. It then sets the tags, packs and writes every strip, and writes the directory last.
 * Bytes already in the vector are kept, and on any failure the vector is cut back to its size on
 * entry.
 */
#include "TiffEncoder.h"

#include "TextKeys.h"
#include "TiffStream.h"

#include "QuickTime/ImageCompression.h"

#include <algorithm>
#include <vector>

namespace qtime {

namespace {

// This is the target strip size, 256 KiB, from which rows per strip are derived.
constexpr std::size_t kStripBytes = 1 << 18;

struct Plan {
    int depth = 24;
    uint16_t samples = 3;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 1;
};

void setTags(TIFF* tiff, const PixelView& image, const EncodeOptions& options, const Plan& plan)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, plan.samples);
    // Depth 40 is written as a single grey sample with 0 as black; every other depth is written as
    // RGB.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, plan.depth == 40 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, plan.compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, plan.rowsPerStrip);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // hRes and vRes are 16.16 fixed point, so 72 << 16 becomes 72.0 per inch.
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(options.hRes / 65536.0));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(options.vRes / 65536.0));
    if (plan.depth == 32) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    for (const TextItem& item : options.metadata.texts) {
        const TextKey* key = textKeyForType(item.type);
        // Text items whose key has no TIFF tag (tiffTag 0) are left out.
        if (key && key->tiffTag != 0)
            TIFFSetField(tiff, ttag_t(key->tiffTag), item.text.c_str());
    }
    const std::vector<uint8_t>& profile = options.metadata.iccProfile;
    if (!profile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.data());
}

void packRow(const uint8_t* argb, int width, int depth, uint8_t* out)
{
    for (int x = 0; x < width; ++x, argb += 4) {
        if (depth == 40) {
            *out++ = uint8_t((argb[1] * 77 + argb[2] * 150 + argb[3] * 29 + 128) >> 8);
            continue;
        }
        *out++ = argb[1];
        *out++ = argb[2];
        *out++ = argb[3];
        // Alpha goes after RGB and only at depth 32; depth 24 drops it.
        if (depth == 32)
            *out++ = argb[0];
    }
}

OSErr writeStrips(TIFF* tiff, const PixelView& image, const Plan& plan, ProgressSink* progress)
{
    const std::size_t rowBytes = std::size_t(image.width) * plan.samples;
    // A single full-strip buffer is reused for every strip. The last strip may hold fewer rows and
    // writes only those.
    std::vector<uint8_t> strip(rowBytes * plan.rowsPerStrip);
    ProgressMeter meter(progress, uint64_t(image.height));
    for (uint32_t top = 0, index = 0; top < uint32_t(image.height); top += plan.rowsPerStrip, ++index) {
        const uint32_t rows = std::min(plan.rowsPerStrip, uint32_t(image.height) - top);
        for (uint32_t r = 0; r < rows; ++r)
            packRow(image.row(int(top + r)), image.width, plan.depth, strip.data() + r * rowBytes);
        // Any failure from libtiff is reported as memFullErr.
        if (TIFFWriteEncodedStrip(tiff, index, strip.data(), tmsize_t(rows * rowBytes)) < 0)
            return memFullErr;
        if (const OSErr stop = meter.advance(top + rows); stop != noErr)
            return stop;
    }
    return noErr;
}

} // namespace

bool TiffEncoder::supportsCompression(long method)
{
    // A method of 0 selects the default, which is no compression.
    return method == 0 || method == COMPRESSION_NONE || method == COMPRESSION_LZW ||
           method == COMPRESSION_ADOBE_DEFLATE || method == COMPRESSION_PACKBITS;
}

uint64_t TiffEncoder::maxEncodedSize(int width, int height, const EncodeOptions& options) const
{
    const uint64_t raw = uint64_t(width) * uint64_t(height) * 4;
    // Rows per strip are at least 1, so the strip count can never exceed the height.
    const uint64_t strips = raw / kStripBytes + uint64_t(height) + 1;
    uint64_t metadata = options.metadata.iccProfile.size();
    for (const TextItem& item : options.metadata.texts)
        metadata += item.text.size() + 16;
    // For 1000 x 1000 with no metadata, raw is 4,000,000 and strips are 15 + 1000 + 1 = 1016. The
    // total is 6,000,000 + 16,256 + 4,096 = 6,020,352.
    return raw + raw / 2 + strips * 16 + metadata + 4096;
}

OSErr TiffEncoder::encode(const PixelView& image, const EncodeOptions& options,
                          std::vector<uint8_t>& out, ProgressSink* progress)
{
    if (image.empty())
        return paramErr;
    if (!supportsCompression(options.compressionMethod))
        return paramErr;
    Plan plan;
    plan.depth = chooseDirectDepth(options.depth, image.hasTranslucency());
    plan.samples = plan.depth == 40 ? 1 : plan.depth == 32 ? 4 : 3;
    plan.compression = options.compressionMethod == 0 ? COMPRESSION_NONE : uint16_t(options.compressionMethod);
    // At width 1000 with 3 samples, a row is 3000 bytes, so 262,144 / 3000 = 87 rows per strip.
    // The clamp keeps at least 1 row for very wide images and at most the height.
    plan.rowsPerStrip = uint32_t(std::clamp<std::size_t>(kStripBytes / (std::size_t(image.width) * plan.samples), 1,
                                                         std::size_t(image.height)));
    // The TIFF goes after what out already holds, and start marks where to cut back to on failure.
    const std::size_t start = out.size();
    TiffStream stream;
    TIFF* tiff = TiffStream::openForWriting(stream, out);
    if (!tiff)
        return memFullErr;
    setTags(tiff, image, options, plan);
    OSErr result = writeStrips(tiff, image, plan, progress);
    if (result == noErr && !TIFFWriteDirectory(tiff))
        result = memFullErr;
    // The handle is closed on every path before the result is acted on.
    TIFFClose(tiff);
    if (result != noErr)
        out.resize(start);
    return result;
}

} // namespace qtime
