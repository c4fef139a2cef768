/*
 * Reads and writes pixels of a big-endian buffer in 32-bit ARGB or 16-bit 555 form, converting
 * every pixel to and from 32-bit ARGB at the boundary. Coordinates are in the bounds' space:
 * rowAddress picks the row, and x - bounds.left picks the column. readRow and writeRow do no range
 * checks, so callers such as PixelScaler clip first. readPlanes produces per-channel bytes, with
 * an SSE2 path for 32-bit rows.
 */
#include "Surface.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qd
{

namespace
{

uint32_t expand5(uint32_t v)
{
    // Repeats the top bits in the low ones so 5-bit values span 0-255: 31 gives 248 | 7 = 255, and
    // 16 gives 128 | 4 = 132.
    return (v << 3) | (v >> 2);
}

void store32(uint8_t* p, uint32_t argb)
{
    // Alpha goes first, as 32-bit pixels are stored big-endian.
    p[0] = uint8_t(argb >> 24);
    p[1] = uint8_t(argb >> 16);
    p[2] = uint8_t(argb >> 8);
    p[3] = uint8_t(argb);
}

// Splits whole groups of 16 ARGB pixels into the four planes (each `count` bytes long, in the
// order alpha, red, green, blue) and gives how many pixels it split: a picture records every
// row of its pixels this way, and byte by byte it was the slowest step of recording a photograph.
int splitPlanes16(const uint8_t* argb, int count, uint8_t* planes)
{
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi16(0xFF);
    const auto evenBytes = [&](__m128i a, __m128i b) {
        // Masking keeps each lane below 256, so the saturating pack takes the even bytes of a,
        // then of b, unchanged.
        return _mm_packus_epi16(_mm_and_si128(a, lowBytes), _mm_and_si128(b, lowBytes));
    };
    const auto oddBytes = [](__m128i a, __m128i b) {
        // Shifting right by 8 brings the odd bytes down for the same pack.
        return _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    };
    const auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const auto store = [](uint8_t* p, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    };
    int i = 0;
    // Handles 16 pixels, 64 bytes, per pass; leftover pixels are left to the caller's scalar loop.
    for (; i + 16 <= count; i += 16, argb += 64) {
        const __m128i v0 = load(argb), v1 = load(argb + 16), v2 = load(argb + 32),
                      v3 = load(argb + 48);
        // Even bytes are alpha and green, odd ones red and blue; split each pair once more.
        const __m128i ag01 = evenBytes(v0, v1), ag23 = evenBytes(v2, v3);
        const __m128i rb01 = oddBytes(v0, v1), rb23 = oddBytes(v2, v3);
        // ag holds alpha and green pairs, and rb holds red and blue pairs, so the even bytes of
        // each are alpha and red and the odd ones green and blue.
        store(planes + i, evenBytes(ag01, ag23));
        store(planes + count + i, evenBytes(rb01, rb23));
        store(planes + 2 * count + i, oddBytes(ag01, ag23));
        store(planes + 3 * count + i, oddBytes(rb01, rb23));
    }
    return i;
#else
    (void)argb;
    (void)count;
    (void)planes;
    // Without SSE2 nothing is split here, and the caller handles every pixel.
    return 0;
#endif
}

} // namespace

uint32_t Surface::from555(uint16_t v)
{
    // 16-bit pixels have no alpha, so they read as opaque.
    return 0xFF000000u | (expand5((v >> 10) & 0x1F) << 16) | (expand5((v >> 5) & 0x1F) << 8) |
           expand5(v & 0x1F);
}

uint16_t Surface::to555(uint32_t argb)
{
    // Keeps the top 5 bits of each channel and drops alpha: 0xFF804020 packs red 16, green 8, blue
    // 4.
    return uint16_t((((argb >> 19) & 0x1F) << 10) | (((argb >> 11) & 0x1F) << 5) |
                    ((argb >> 3) & 0x1F));
}

uint32_t Surface::pixel(int x, int y) const
{
    uint32_t value = 0;
    // Goes through readRow, so the depth conversion lives in one place.
    readRow(y, x, 1, &value);
    return value;
}

void Surface::setPixel(int x, int y, uint32_t argb)
{
    writeRow(y, x, 1, &argb);
}

void Surface::readRow(int y, int x, int count, uint32_t* argb) const
{
    const uint8_t* row = rowAddress(y);
    const int first = x - m_bounds.left;
    if (m_depth == 32) {
        for (int i = 0; i < count; ++i)
            argb[i] = fromBigEndian32(row + 4 * (first + i));
        return;
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = row + 2 * (first + i);
        argb[i] = from555(uint16_t((p[0] << 8) | p[1]));
    }
}

void Surface::writeRow(int y, int x, int count, const uint32_t* argb)
{
    uint8_t* row = rowAddress(y);
    const int first = x - m_bounds.left;
    if (m_depth == 32) {
        for (int i = 0; i < count; ++i)
            store32(row + 4 * (first + i), argb[i]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const uint16_t v = to555(argb[i]);
        uint8_t* p = row + 2 * (first + i);
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }
}

void Surface::readPlanes(int y, int x, int count, uint8_t* planes) const
{
    uint8_t* alpha = planes;
    uint8_t* red = alpha + count;
    uint8_t* green = red + count;
    uint8_t* blue = green + count;
    if (m_depth == 32) {
        // Big-endian ARGB: the bytes lie in plane order.
        const uint8_t* p = rowAddress(y) + 4 * (x - m_bounds.left);
        // The vector part covers whole groups of 16 pixels; the loop below finishes from done.
        const int done = splitPlanes16(p, count, planes);
        p += 4 * done;
        for (int i = done; i < count; ++i, p += 4) {
            alpha[i] = p[0];
            red[i] = p[1];
            green[i] = p[2];
            blue[i] = p[3];
        }
        return;
    }
    const uint8_t* p = rowAddress(y) + 2 * (x - m_bounds.left);
    for (int i = 0; i < count; ++i, p += 2) {
        const uint32_t argb = from555(uint16_t((p[0] << 8) | p[1]));
        alpha[i] = uint8_t(argb >> 24);
        red[i] = uint8_t(argb >> 16);
        green[i] = uint8_t(argb >> 8);
        blue[i] = uint8_t(argb);
    }
}

void Surface::fill(const Rect& rect, uint32_t argb)
{
    if (rect.bottom <= rect.top || rect.right <= rect.left)
        return;
    const int count = rect.right - rect.left;
    // The first row goes through setPixel to convert the colour to the surface's format once; the
    // other rows copy its raw bytes.
    for (int x = rect.left; x < rect.right; ++x)
        setPixel(x, rect.top, argb);
    const size_t bytes = size_t(count) * size_t(m_depth / 8);
    const uint8_t* first = rowAddress(rect.top) + (rect.left - m_bounds.left) * (m_depth / 8);
    for (int y = rect.top + 1; y < rect.bottom; ++y)
        std::memcpy(rowAddress(y) + (rect.left - m_bounds.left) * (m_depth / 8), first, bytes);
}

} // namespace qd
