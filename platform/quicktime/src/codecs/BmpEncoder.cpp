/*
 * Encodes 32-bit pixels as an uncompressed BMP appended to an output vector. encode builds a Plan:
 * depths 1 to 8 are quantized to a palette and stored as 8-bit indices, and other depths become 24
 * bits, or 32 bits with a 108-byte V4 header when chooseDirectDepth returns 32. putHeaders writes
 * both headers from the plan, encode then appends the palette, and putRows writes the rows
 * bottom-up, each padded to a multiple of four bytes. If row writing fails, the vector is cut back
 * to the length it had before the call.
 */
#include "BmpEncoder.h"

#include "ByteReader.h"
#include "ColorQuantizer.h"
#include "Resolution.h"

#include "QuickTime/ImageCompression.h"

namespace qtime {

namespace {

constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kInfoHeaderSize = 40;

// encode sets rowBytes before calling putHeaders and putRows, and both use it to size the pixel
// area.
struct Plan {
    int bits = 24;
    uint32_t headerSize = kInfoHeaderSize;
    uint32_t paletteEntries = 0;
    uint64_t rowBytes = 0;
};

void putHeaders(std::vector<uint8_t>& out, const PixelView& image, const EncodeOptions& options,
                const Plan& plan)
{
    // Pixel data follows the 14-byte file header, the info header and 4 bytes per palette entry.
    const uint32_t pixelOffset = 14 + plan.headerSize + plan.paletteEntries * 4;
    const uint64_t fileSize = pixelOffset + plan.rowBytes * uint64_t(image.height);
    out.push_back('B');
    out.push_back('M');
    // The size field holds only 32 bits, so a larger file records zero there.
    putU32LE(out, uint32_t(fileSize > 0xFFFFFFFF ? 0 : fileSize));
    putU32LE(out, 0);
    putU32LE(out, pixelOffset);
    putU32LE(out, plan.headerSize);
    putU32LE(out, uint32_t(image.width));
    putU32LE(out, uint32_t(image.height));
    putU16LE(out, 1);
    putU16LE(out, uint32_t(plan.bits));
    putU32LE(out, plan.bits == 32 ? 3 : 0); // BI_BITFIELDS for 32 bits
    putU32LE(out, uint32_t(plan.rowBytes * uint64_t(image.height)));
    putU32LE(out, dotsPerMetre(options.hRes));
    putU32LE(out, dotsPerMetre(options.vRes));
    putU32LE(out, plan.paletteEntries);
    putU32LE(out, 0);
    if (plan.headerSize == kV4HeaderSize) {
        // These masks describe pixels stored as blue, green, red, alpha bytes, the order in which
        // putRows writes them.
        putU32LE(out, 0x00FF0000);
        putU32LE(out, 0x0000FF00);
        putU32LE(out, 0x000000FF);
        putU32LE(out, 0xFF000000);
        putU32LE(out, 0x73524742); // 'sRGB'
        out.insert(out.end(), 36 + 12, 0); // endpoints and gamma, unused with sRGB
    }
}

OSErr putRows(std::vector<uint8_t>& out, const PixelView& image, const Plan& plan,
              const IndexedImage* indexed, ProgressSink* progress)
{
    ProgressMeter meter(progress, uint64_t(image.height));
    // Rows go out bottom-up, matching the positive height in the header; done counts the rows
    // written, for the meter.
    for (int y = image.height - 1, done = 1; y >= 0; --y, ++done) {
        const std::size_t start = out.size();
        const uint8_t* p = image.row(y);
        for (int x = 0; x < image.width; ++x, p += 4) {
            if (indexed) {
                out.push_back(indexed->indices[std::size_t(y) * std::size_t(image.width) + std::size_t(x)]);
                continue;
            }
            // Writes bytes 3, 2, 1 and, at 32 bits, byte 0 of each pixel, which gives the blue,
            // green, red, alpha order of the file.
            out.push_back(p[3]);
            out.push_back(p[2]);
            out.push_back(p[1]);
            if (plan.bits == 32)
                out.push_back(p[0]);
        }
        // Pads the row with zeros to rowBytes: a 3-pixel row at 24 bits is 9 bytes, padded to 12.
        out.resize(start + plan.rowBytes, 0);
        if (const OSErr stop = meter.advance(uint64_t(done)); stop != noErr)
            return stop;
    }
    return noErr;
}

} // namespace

uint64_t BmpEncoder::maxEncodedSize(int width, int height, const EncodeOptions&) const
{
    // An upper bound: the largest header and palette, plus 4 bytes per pixel and 3 bytes of
    // padding per row. This covers every plan that encode builds.
    return 14 + kV4HeaderSize + 256 * 4 + (uint64_t(width) * 4 + 3) * uint64_t(height);
}

OSErr BmpEncoder::encode(const PixelView& image, const EncodeOptions& options,
                         std::vector<uint8_t>& out, ProgressSink* progress)
{
    if (image.empty())
        return paramErr;
    Plan plan;
    IndexedImage indexed;
    // Any depth from 1 to 8 is passed to quantize, but rows are always written at 8 bits per
    // index.
    const bool paletted = options.depth >= 1 && options.depth <= 8;
    if (paletted) {
        if (!quantize(image, options.depth, indexed))
            return memFullErr;
        plan.bits = 8;
        plan.paletteEntries = uint32_t(indexed.palette.size());
    } else {
        plan.bits = chooseDirectDepth(options.depth, image.hasTranslucency()) == 32 ? 32 : 24;
        plan.headerSize = plan.bits == 32 ? kV4HeaderSize : kInfoHeaderSize;
    }
    plan.rowBytes = (uint64_t(image.width) * uint64_t(plan.bits) + 31) / 32 * 4;
    const std::size_t start = out.size();
    out.reserve(start + maxEncodedSize(image.width, image.height, options));
    putHeaders(out, image, options, plan);
    for (uint32_t rgb : indexed.palette)
        putU32LE(out, rgb & 0x00FFFFFF);
    const OSErr result = putRows(out, image, plan, paletted ? &indexed : nullptr, progress);
    // A failed or stopped encode removes everything this call appended.
    if (result != noErr)
        out.resize(start);
    return result;
}

} // namespace qtime
