#include "PngFastReader.h"

#include "ByteReader.h"
#include "LargeBlock.h"
#include "PngDecoder.h"
#include "ProgressMeter.h"

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace qtime {

namespace {

constexpr std::size_t kChunkFrame = 12; // length, type and CRC

// The colour of a tRNS chunk, as libpng compares it with 8-bit samples: the low byte of each
// 16-bit value.
struct ColourKey {
    bool present = false;
    uint8_t sample[3] = {0, 0, 0};
};

struct Layout {
    int colorType = 0;
    std::vector<std::span<const uint8_t>> idat;
    std::size_t idatBytes = 0;
    ColourKey key;
};

int bytesPerPixel(int colorType)
{
    switch (colorType) {
    case 0:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    default:
        return 4;
    }
}

bool isLetter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool validName(const uint8_t* type)
{
    return isLetter(type[0]) && isLetter(type[1]) && isLetter(type[2]) && isLetter(type[3]);
}

bool isAncillary(uint32_t type)
{
    return (type & 0x20000000u) != 0;
}

// IHDR as the fast path takes it: 8-bit, grey or RGB with or without alpha, not interlaced, the
// size of `out`, its CRC right.
bool readHeader(std::span<const uint8_t> data, const PixelImage& out, Layout& layout)
{
    constexpr std::size_t kHeaderEnd = 8 + kChunkFrame + 13;
    if (data.size() < kHeaderEnd || !PngDecoder::sniff(data))
        return false;
    const uint8_t* chunk = data.data() + 8;
    const uint8_t* body = chunk + 8;
    layout.colorType = body[9];
    return getU32BE(chunk) == 13 && getU32BE(chunk + 4) == fourCC("IHDR") &&
           getU32BE(body) == uint32_t(out.width()) && getU32BE(body + 4) == uint32_t(out.height()) &&
           body[8] == 8 && (layout.colorType == 0 || layout.colorType == 2 || layout.colorType == 4 ||
                            layout.colorType == 6) &&
           body[10] == 0 && body[11] == 0 && body[12] == 0 &&
           libdeflate_crc32(0, chunk + 4, 17) == getU32BE(body + 13);
}

// The one tRNS chunk libpng would use: grey or RGB, of the right length. Any other (a second
// one, one in an image with alpha) libpng ignores with a warning; those files go to libpng.
bool readTransparency(std::span<const uint8_t> body, int colorType, ColourKey& key)
{
    const std::size_t samples = colorType == 0 ? 1 : colorType == 2 ? 3 : 0;
    if (key.present || samples == 0 || body.size() != samples * 2)
        return false;
    for (std::size_t i = 0; i < samples; ++i)
        key.sample[i] = body[i * 2 + 1];
    key.present = true;
    return true;
}

// Walks the chunks after IHDR to IEND. False for anything libpng might treat otherwise than as
// a plain file: a wrong CRC, a chunk beyond the metadata limit (libpng refuses it; an IDAT chunk
// it lets grow to the image's inflated size and a little more, and so does this, to that size),
// a critical chunk other than IDAT, IDAT chunks apart, a tRNS after the image data.
bool walkChunks(std::span<const uint8_t> data, const DecodeLimits& limits, std::size_t rawBytes,
                Layout& layout)
{
    const std::size_t idatLimit = std::max(limits.maxMetadataBytes, rawBytes);
    enum class Stage { BeforeData, InData, AfterData };
    Stage stage = Stage::BeforeData;
    std::size_t at = 8 + kChunkFrame + 13;
    while (data.size() - at >= kChunkFrame) {
        const uint8_t* chunk = data.data() + at;
        const uint32_t length = getU32BE(chunk);
        const uint32_t type = getU32BE(chunk + 4);
        const std::size_t limit = type == fourCC("IDAT") ? idatLimit : limits.maxMetadataBytes;
        if (length > data.size() - at - kChunkFrame || length > limit || !validName(chunk + 4) ||
            libdeflate_crc32(0, chunk + 4, length + 4) != getU32BE(chunk + 8 + length))
            return false;
        const std::span<const uint8_t> body = data.subspan(at + 8, length);
        at += kChunkFrame + length;
        if (type == fourCC("IDAT")) {
            if (stage == Stage::AfterData)
                return false;
            stage = Stage::InData;
            layout.idat.push_back(body);
            layout.idatBytes += length;
            continue;
        }
        if (type == fourCC("IEND"))
            return stage != Stage::BeforeData && length == 0;
        if (!isAncillary(type))
            return false;
        if (stage == Stage::InData)
            stage = Stage::AfterData;
        if (type == fourCC("tRNS") &&
            (stage != Stage::BeforeData || !readTransparency(body, layout.colorType, layout.key)))
            return false;
    }
    return false;
}

// Inflates the whole stream into exactly `size` bytes. libpng hands zlib the window the stream's
// header names; a stream whose distances reach beyond it zlib refuses and libdeflate would not,
// so a smaller window is taken only when the whole image fits in it.
bool inflateImage(std::span<const uint8_t> stream, uint8_t* out, std::size_t size)
{
    if (stream.size() < 2)
        return false;
    const unsigned windowBits = (stream[0] >> 4) + 8u;
    if (windowBits > 15 || (windowBits < 15 && size > (std::size_t(1) << windowBits)))
        return false;
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    if (!decompressor)
        return false;
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor, stream.data(), stream.size(), out, size, &consumed, &produced);
    libdeflate_free_decompressor(decompressor);
    return result == LIBDEFLATE_SUCCESS && consumed == stream.size() && produced == size;
}

// The IDAT chunks' bodies as one stream: the single chunk where it lies, or joined in `joined`.
std::span<const uint8_t> imageStream(const Layout& layout, ByteBlock& joined)
{
    if (layout.idat.size() == 1)
        return layout.idat.front();
    joined.resize(layout.idatBytes);
    std::size_t at = 0;
    for (const std::span<const uint8_t> body : layout.idat) {
        if (!body.empty())
            std::memcpy(joined.data() + at, body.data(), body.size());
        at += body.size();
    }
    return joined;
}

// The Paeth predictor of a byte, where SSE2 is missing.
[[maybe_unused]] inline uint8_t paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Sub (1), Average (3) and Paeth (4) chain each pixel to the one on its left: that pixel is
// carried in `left` rather than read back from `row`, which would put a store and a load on
// the chain, and the loop over a pixel's bytes is unrolled so that `left` stays in registers.
template <int Bpp, int Filter>
void unfilterFromLeft(const uint8_t* __restrict in, uint8_t* __restrict row,
                      const uint8_t* __restrict prior, std::size_t bytes)
{
    uint8_t left[Bpp] = {};
    uint8_t upLeft[Bpp] = {};
    for (std::size_t i = 0; i < bytes; i += Bpp) {
#pragma GCC unroll 4
        for (int c = 0; c < Bpp; ++c) {
            const uint8_t up = prior[i + c];
            uint8_t predicted = left[c];
            if constexpr (Filter == 3)
                predicted = uint8_t((left[c] + up) >> 1);
            else if constexpr (Filter == 4)
                predicted = paeth(left[c], up, upLeft[c]);
            left[c] = uint8_t(in[i + c] + predicted);
            upLeft[c] = up;
            row[i + c] = left[c];
        }
    }
}

#if defined(__SSE2__)
// The bytes are put together in a register: a copy of fewer than four bytes would go through
// the stack, and reading it back as a word stalls on the partial store.
template <int Bpp>
__m128i loadPixel(const uint8_t* at)
{
    uint32_t value = 0;
    for (int c = 0; c < Bpp; ++c)
        value |= uint32_t(at[c]) << (8 * c);
    return _mm_cvtsi32_si128(int(value));
}

__m128i absolute16(__m128i value)
{
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

__m128i select(__m128i mask, __m128i ifSet, __m128i otherwise)
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// Paeth with a pixel's bytes side by side in 16-bit lanes and the choice made by masks: the
// scalar choice branches on noise and mispredicts about every other byte.
template <int Bpp>
void unfilterPaeth(const uint8_t* __restrict in, uint8_t* __restrict row, const uint8_t* __restrict prior,
                   std::size_t bytes)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i left = zero;
    __m128i upLeft = zero;
    for (std::size_t i = 0; i < bytes; i += Bpp) {
        const __m128i up = _mm_unpacklo_epi8(loadPixel<Bpp>(prior + i), zero);
        const __m128i towardsLeft = _mm_sub_epi16(up, upLeft);
        const __m128i towardsUp = _mm_sub_epi16(left, upLeft);
        const __m128i pa = absolute16(towardsLeft);
        const __m128i pb = absolute16(towardsUp);
        const __m128i pc = absolute16(_mm_add_epi16(towardsLeft, towardsUp));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest = select(_mm_cmpeq_epi16(smallest, pa), left,
                                       select(_mm_cmpeq_epi16(smallest, pb), up, upLeft));
        const __m128i pixel = _mm_add_epi8(loadPixel<Bpp>(in + i), _mm_packus_epi16(nearest, nearest));
        const uint32_t value = uint32_t(_mm_cvtsi128_si32(pixel));
        std::memcpy(row + i, &value, Bpp);
        left = _mm_unpacklo_epi8(pixel, zero);
        upLeft = up;
    }
}
#endif

// Undoes one row's filter from `in` into `row`; `prior` is the unfiltered row above (zeros
// above the first).
template <int Bpp>
void unfilterRow(uint8_t filter, const uint8_t* in, uint8_t* row, const uint8_t* prior, std::size_t bytes)
{
    switch (filter) {
    case 0:
        std::memcpy(row, in, bytes);
        break;
    case 1:
        unfilterFromLeft<Bpp, 1>(in, row, prior, bytes);
        break;
    case 2:
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(in[i] + prior[i]);
        break;
    case 3:
        unfilterFromLeft<Bpp, 3>(in, row, prior, bytes);
        break;
    default:
#if defined(__SSE2__)
        unfilterPaeth<Bpp>(in, row, prior, bytes);
#else
        unfilterFromLeft<Bpp, 4>(in, row, prior, bytes);
#endif
        break;
    }
}

uint32_t load32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// One unfiltered row to ARGB as libpng's expand, gray_to_rgb, swap_alpha and filler give it: a
// pixel of the tRNS colour is transparent, any other opaque. A pixel is built and stored as one
// little-endian word (alpha in its low byte); `in` may be read one byte past the row.
template <int Bpp, bool Keyed>
void toArgb(const uint8_t* __restrict in, uint8_t* __restrict out, int width, const ColourKey& key)
{
    static_assert(std::endian::native == std::endian::little);
    const uint32_t keyWord = Bpp == 1 ? key.sample[0] : key.sample[0] | key.sample[1] << 8 | key.sample[2] << 16;
    for (int x = 0; x < width; ++x, in += Bpp, out += 4) {
        uint32_t pixel;
        if constexpr (Bpp == 1) {
            pixel = in[0] * 0x01010100u | (Keyed && in[0] == keyWord ? 0 : 0xFFu);
        } else if constexpr (Bpp == 2) {
            pixel = in[0] * 0x01010100u | in[1];
        } else if constexpr (Bpp == 3) {
            const uint32_t rgb = load32(in) & 0xFFFFFFu;
            pixel = rgb << 8 | (Keyed && rgb == keyWord ? 0 : 0xFFu);
        } else {
            const uint32_t rgba = load32(in);
            pixel = rgba << 8 | rgba >> 24;
        }
        std::memcpy(out, &pixel, 4);
    }
}

// Row by row: unfiltered into a small buffer, then written as ARGB. Row y's pixels end where
// the inflated row y + 1 starts when the inflated rows fill the end of `out` (see read), so
// nothing is overwritten before it is read.
template <int Bpp, bool Keyed>
OSErr unfilterImage(const uint8_t* raw, PixelImage& out, const ColourKey& key, ProgressSink* progress)
{
    const std::size_t bytes = std::size_t(out.width()) * Bpp;
    std::vector<uint8_t> rows(bytes * 2 + 1, 0); // toArgb reads a byte past a row
    uint8_t* prior = rows.data(); // zeros above the first row
    uint8_t* row = rows.data() + bytes;
    ProgressMeter meter(progress, uint64_t(out.height()));
    for (int y = 0; y < out.height(); ++y) {
        const uint8_t* in = raw + std::size_t(y) * (bytes + 1);
        unfilterRow<Bpp>(in[0], in + 1, row, prior, bytes);
        toArgb<Bpp, Keyed>(row, out.row(y), out.width(), key);
        std::swap(prior, row);
        if (const OSErr stop = meter.advance(uint64_t(y) + 1); stop != noErr)
            return stop;
    }
    return noErr;
}

template <int Bpp>
OSErr unfilterImage(const uint8_t* raw, PixelImage& out, const ColourKey& key, ProgressSink* progress)
{
    return key.present ? unfilterImage<Bpp, true>(raw, out, key, progress)
                       : unfilterImage<Bpp, false>(raw, out, key, progress);
}

bool knownFilters(const uint8_t* raw, std::size_t rowBytes, int height)
{
    for (int y = 0; y < height; ++y) {
        if (raw[std::size_t(y) * rowBytes] > 4)
            return false;
    }
    return true;
}

OSErr unfilterImage(int bpp, const uint8_t* raw, PixelImage& out, const ColourKey& key, ProgressSink* progress)
{
    switch (bpp) {
    case 1:
        return unfilterImage<1>(raw, out, key, progress);
    case 2:
        return unfilterImage<2>(raw, out, key, progress);
    case 3:
        return unfilterImage<3>(raw, out, key, progress);
    default:
        return unfilterImage<4>(raw, out, key, progress);
    }
}

} // namespace

// The inflated rows go at the end of `out` when they fit (up to 3 bytes a pixel): a second
// image-sized buffer costs more in page faults than its unfiltering.
std::optional<OSErr> PngFastReader::read(std::span<const uint8_t> data, const DecodeLimits& limits,
                                         PixelImage& out, ProgressSink* progress)
{
    Layout layout;
    if (out.empty() || !readHeader(data, out, layout))
        return std::nullopt;
    const int bpp = bytesPerPixel(layout.colorType);
    const std::size_t rowBytes = std::size_t(out.width()) * std::size_t(bpp) + 1;
    const std::size_t rawBytes = rowBytes * std::size_t(out.height());
    if (!walkChunks(data, limits, rawBytes, layout))
        return std::nullopt;
    const std::size_t outBytes = out.rowBytes() * std::size_t(out.height());
    ByteBlock separate;
    uint8_t* raw = out.data() + (outBytes - std::min(rawBytes, outBytes));
    try {
        ByteBlock joined;
        const std::span<const uint8_t> stream = imageStream(layout, joined);
        if (rawBytes > outBytes) {
            separate.resize(rawBytes);
            raw = separate.data();
        }
        if (!inflateImage(stream, raw, rawBytes))
            return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt; // libpng needs less: a row at a time
    }
    if (!knownFilters(raw, rowBytes, out.height()))
        return std::nullopt;
    const OSErr result = unfilterImage(bpp, raw, out, layout.key, progress);
    if (result != noErr)
        out.reset();
    return result;
}

} // namespace qtime
