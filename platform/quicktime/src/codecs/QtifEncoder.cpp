/*
 * Writes QuickTime image files. encode has the chosen codec's encoder write the image data without
 * the profile, then wrap appends an 'idsc' description, the 'idat' data and an optional 'iicc'
 * profile atom to out. wrap also serves data that a codec wrote earlier, and maxEncodedSize bounds
 * the result from the inner codec's own bound.
 */
#include "QtifEncoder.h"

#include "ByteReader.h"
#include "CodecTable.h"
#include "DescriptionRecord.h"
#include "RawCodec.h"

#include "QuickTime/ImageCompression.h"

namespace qtime {

namespace {

void putAtom(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> body)
{
    // Only the 8-byte form of the atom header is written, and the size includes those 8 bytes.
    putU32BE(out, uint32_t(body.size() + 8));
    putU32BE(out, fourCC(type));
    out.insert(out.end(), body.begin(), body.end());
}

// The depth the codec wrote, for the description.
int writtenDepth(OSType codec, const PixelView& image, const EncodeOptions& options)
{
    // For raw data, the encoder's own depth choice is reused so the description matches the rows
    // written.
    if (codec == kRawCodecType)
        return RawEncoder::depthFor(image, options.depth);
    // GIF depths outside 1 to 8 are recorded as 8. For JPEG, a chosen depth of 32 is recorded as
    // 24.
    if (codec == kGIFCodecType)
        return options.depth >= 1 && options.depth <= 8 ? options.depth : 8;
    const int depth = chooseDirectDepth(options.depth, image.hasTranslucency());
    return codec == kJPEGCodecType && depth == 32 ? 24 : depth;
}

} // namespace

OSType QtifEncoder::codecFor(long compressionMethod)
{
    // Method 0 selects PNG; any other value is taken as the codec type itself.
    return compressionMethod == 0 ? OSType(kPNGCodecType) : OSType(compressionMethod);
}

void QtifEncoder::wrap(OSType codecType, int width, int height, int depth, Fixed hRes, Fixed vRes,
                       std::span<const uint8_t> data, std::span<const uint8_t> profile,
                       std::vector<uint8_t>& out)
{
    const CodecRow* row = findCodec(codecType);
    // A codec missing from the table gets an empty name in the description.
    DescriptionFacts facts{codecType, width, height, hRes, vRes, uint32_t(data.size()), depth,
                           codecNormalQuality, row ? row->name : ""};
    putAtom(out, "idsc", bigEndianDescription(facts));
    putAtom(out, "idat", data);
    if (!profile.empty())
        putAtom(out, "iicc", profile);
}

uint64_t QtifEncoder::maxEncodedSize(int width, int height, const EncodeOptions& options) const
{
    const CodecRow* row = findCodec(codecFor(options.compressionMethod));
    if (!row)
        return 0;
    // 256 bytes are reserved for the atom headers and the description, on top of the codec's bound
    // and the profile's size. An unknown codec gives 0.
    return row->makeEncoder()->maxEncodedSize(width, height, options) + 256 +
           options.metadata.iccProfile.size();
}

OSErr QtifEncoder::encode(const PixelView& image, const EncodeOptions& options,
                          std::vector<uint8_t>& out, ProgressSink* progress)
{
    const OSType codec = codecFor(options.compressionMethod);
    const CodecRow* row = findCodec(codec);
    if (!row)
        return noCodecErr;
    if (image.empty())
        return paramErr;
    EncodeOptions inner = options;
    inner.metadata.iccProfile.clear(); // the profile has its own atom
    std::vector<uint8_t> data;
    // The encoded data goes to a separate buffer, so out is left untouched when the codec fails.
    // wrap then appends to out.
    if (const OSErr error = row->makeEncoder()->encode(image, inner, data, progress); error != noErr)
        return error;
    wrap(codec, image.width, image.height, writtenDepth(codec, image, options), options.hRes,
         options.vRes, data, options.metadata.iccProfile, out);
    return noErr;
}

} // namespace qtime
