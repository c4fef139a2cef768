/*
 * Converts uncompressed pixel rows, 2, 3, 4 or 1 bytes a pixel, to and from 4-byte ARGB.
 * RawDecoder::check validates the description's size and depth and the data's length before info
 * or decode use them. Both the decoder and the encoder convert row by row and stop when progress
 * asks them to.
 */
#include "RawCodec.h"

#include "QuickTime/ImageCompression.h"

namespace qtime {

namespace {

// Depth 40 is one grey byte per pixel. 0 marks a depth the raw codec does not handle, and check
// rejects it.
int bytesPerPixel(int depth)
{
    switch (depth) {
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    case 40:
        return 1;
    default:
        return 0;
    }
}

void unpackRow(const uint8_t* source, uint8_t* argb, int width, int depth)
{
    for (int x = 0; x < width; ++x, argb += 4) {
        switch (depth) {
        case 32:
            argb[0] = source[0], argb[1] = source[1], argb[2] = source[2], argb[3] = source[3];
            source += 4;
            break;
        case 24:
            argb[0] = 0xFF, argb[1] = source[0], argb[2] = source[1], argb[3] = source[2];
            source += 3;
            break;
        case 16: {
            const unsigned v = unsigned(source[0] << 8) | source[1];
            // Copies the top bits into the low bits so the range stays full. For example, 31
            // becomes 255, 16 becomes 132 and 0 stays 0.
            auto widen = [](unsigned five) { return uint8_t((five << 3) | (five >> 2)); };
            argb[0] = 0xFF, argb[1] = widen((v >> 10) & 31), argb[2] = widen((v >> 5) & 31),
            argb[3] = widen(v & 31);
            source += 2;
            break;
        }
        default:
            argb[0] = 0xFF, argb[1] = argb[2] = argb[3] = source[0];
            source += 1;
            break;
        }
    }
}

void packRow(const uint8_t* argb, uint8_t* out, int width, int depth)
{
    for (int x = 0; x < width; ++x, argb += 4) {
        switch (depth) {
        case 32:
            *out++ = argb[0], *out++ = argb[1], *out++ = argb[2], *out++ = argb[3];
            break;
        case 24:
            *out++ = argb[1], *out++ = argb[2], *out++ = argb[3];
            break;
        case 16: {
            // Keeps the top 5 bits of each channel and leaves the highest bit of the 16 at 0.
            const unsigned v = ((argb[1] >> 3) << 10) | ((argb[2] >> 3) << 5) | (argb[3] >> 3);
            *out++ = uint8_t(v >> 8), *out++ = uint8_t(v);
            break;
        }
        default:
            *out++ = uint8_t((argb[1] * 77 + argb[2] * 150 + argb[3] * 29 + 128) >> 8);
            break;
        }
    }
}

} // namespace

RawDecoder::RawDecoder(std::span<const uint8_t> data, int width, int height, int depth,
                       const DecodeLimits& limits)
    : m_data(data), m_width(width), m_height(height), m_depth(depth), m_limits(limits)
{
}

uint64_t RawDecoder::dataSize(int width, int height, int depth)
{
    return uint64_t(width) * uint64_t(height) * uint64_t(bytesPerPixel(depth));
}

OSErr RawDecoder::check() const
{
    if (m_width <= 0 || m_height <= 0 || bytesPerPixel(m_depth) == 0)
        return codecBadDataErr;
    // Dimensions are checked before the data length, so an oversized image reports codecSizeErr
    // even when its data is short. Data longer than needed is accepted.
    if (m_width > m_limits.maxSide || m_height > m_limits.maxSide ||
        uint64_t(m_width) * uint64_t(m_height) > m_limits.maxPixels)
        return codecSizeErr;
    // For example, 10 by 10 pixels at depth 24 need 300 bytes.
    return m_data.size() < dataSize(m_width, m_height, m_depth) ? OSErr(codecBadDataErr) : OSErr(noErr);
}

Result<ImageInfo> RawDecoder::info(uint32_t index)
{
    if (const OSErr error = check(); error != noErr || index != 0)
        return Result<ImageInfo>::failure(index != 0 ? OSErr(paramErr) : error);
    ImageInfo info;
    info.width = m_width;
    info.height = m_height;
    info.depth = m_depth;
    info.hasAlpha = m_depth == 32;
    info.codecType = kRawCodecType;
    info.codecName = "None";
    return info;
}

OSErr RawDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    if (const OSErr error = check(); error != noErr || index != 0)
        return index != 0 ? OSErr(paramErr) : error;
    // decode allocates out itself. A stop from progress empties it again.
    if (!out.allocate(m_width, m_height))
        return memFullErr;
    const std::size_t rowBytes = std::size_t(m_width) * std::size_t(bytesPerPixel(m_depth));
    ProgressMeter meter(progress, uint64_t(m_height));
    for (int y = 0; y < m_height; ++y) {
        unpackRow(m_data.data() + std::size_t(y) * rowBytes, out.row(y), m_width, m_depth);
        if (const OSErr stop = meter.advance(uint64_t(y) + 1); stop != noErr) {
            out.reset();
            return stop;
        }
    }
    return noErr;
}

int RawEncoder::depthFor(const PixelView& image, int requested)
{
    // Any other request, including 0, selects 32 when a pixel is translucent and 24 otherwise.
    if (requested == 16 || requested == 24 || requested == 32 || requested == 40)
        return requested;
    return image.hasTranslucency() ? 32 : 24;
}

uint64_t RawEncoder::maxEncodedSize(int width, int height, const EncodeOptions&) const
{
    // 4 bytes a pixel is the most any depth writes, so this bound holds for every depth.
    return uint64_t(width) * uint64_t(height) * 4;
}

OSErr RawEncoder::encode(const PixelView& image, const EncodeOptions& options,
                         std::vector<uint8_t>& out, ProgressSink* progress)
{
    if (image.empty())
        return paramErr;
    const int depth = depthFor(image, options.depth);
    const std::size_t rowBytes = std::size_t(image.width) * std::size_t(bytesPerPixel(depth));
    const std::size_t start = out.size();
    // Rows are appended after whatever out already holds. A stop from progress shrinks out back to
    // its length before the call.
    out.resize(start + rowBytes * std::size_t(image.height));
    ProgressMeter meter(progress, uint64_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        packRow(image.row(y), out.data() + start + std::size_t(y) * rowBytes, image.width, depth);
        if (const OSErr stop = meter.advance(uint64_t(y) + 1); stop != noErr) {
            out.resize(start);
            return stop;
        }
    }
    return noErr;
}

} // namespace qtime
