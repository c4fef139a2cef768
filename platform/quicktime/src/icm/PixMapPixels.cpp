/*
 * Exposes a QuickDraw pixel map, or a rectangle of it, as 32-bit ARGB pixels. open checks the area
 * against the map's bounds. For a 32-bit map it points the view straight at the map's own rows;
 * for a 16-bit map it converts each pixel into m_converted and points the view there. view() means
 * something only after open returns noErr, and each open replaces the previous view.
 */
#include "PixMapPixels.h"

#include "QuickTime/ImageCompression.h"

namespace qtime {

OSErr PixMapPixels::open(PixMapHandle pixMap, const Rect* area)
{
    // Cleared first so that any failed open leaves an empty view rather than the previous one.
    m_view = {};
    if (!pixMap || !*pixMap)
        return paramErr;
    Rect bounds{};
    if (!GetPixBounds(pixMap, &bounds) || QDError() != noErr)
        return paramErr;
    const Rect wanted = area ? *area : bounds;
    if (wanted.left < bounds.left || wanted.top < bounds.top || wanted.right > bounds.right ||
        wanted.bottom > bounds.bottom || wanted.right <= wanted.left || wanted.bottom <= wanted.top)
        return paramErr;
    const short depth = GetPixDepth(pixMap);
    const long rowBytes = GetPixRowBytes(pixMap);
    const auto* base = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pixMap));
    // A null base with a supported depth is paramErr; any depth other than 16 or 32 is cDepthErr.
    if (!base || (depth != 16 && depth != 32))
        return depth == 16 || depth == 32 ? OSErr(paramErr) : OSErr(cDepthErr);
    const int width = wanted.right - wanted.left;
    const int height = wanted.bottom - wanted.top;
    // Start of the area inside the map: area top-left (10, 4) in bounds starting at (0, 0), 32
    // bits, rowBytes 400 gives base + 4*400 + 10*4 = base + 1640.
    const uint8_t* origin = base + std::size_t(wanted.top - bounds.top) * std::size_t(rowBytes) +
                            std::size_t(wanted.left - bounds.left) * std::size_t(depth / 8);
    if (depth == 32) {
        m_view = {origin, std::size_t(rowBytes), width, height};
        return noErr;
    }
    if (!m_converted.allocate(width, height))
        return memFullErr;
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = origin + std::size_t(y) * std::size_t(rowBytes);
        uint8_t* target = m_converted.row(y);
        for (int x = 0; x < width; ++x, source += 2, target += 4) {
            // Each 16-bit pixel is big-endian with 5 bits per channel (red bits 10-14, green 5-9,
            // blue 0-4); the top bit is ignored and alpha is always 0xFF.
            const unsigned v = unsigned(source[0] << 8) | source[1];
            // Repeats the top bits into the low ones so that the 5-bit range reaches 0..255: 31
            // becomes 248|7 = 255, 16 becomes 128|4 = 132, and 0 stays 0.
            auto widen = [](unsigned five) { return uint8_t((five << 3) | (five >> 2)); };
            target[0] = 0xFF;
            target[1] = widen((v >> 10) & 31);
            target[2] = widen((v >> 5) & 31);
            target[3] = widen(v & 31);
        }
    }
    m_view = m_converted.view();
    return noErr;
}

} // namespace qtime
