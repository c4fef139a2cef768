/*
 * Turns ARGB pixels into palette indices. It first tries an exact palette of the opaque colours,
 * then falls back to giflib's median cut, and finally appends a transparent entry for pixels whose
 * alpha is below 128. quantize sizes the index buffer before either path writes into it.
 */
#include "ColorQuantizer.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

namespace qtime {

namespace {

uint32_t rgbOf(const uint8_t* p)
{
    // Pixels are four bytes A, R, G, B; this packs R, G and B as 0xRRGGBB and drops alpha.
    return (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool anyTransparent(const PixelView& image)
{
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < image.width; ++x, p += 4) {
            if (p[0] < 128)
                return true;
        }
    }
    return false;
}

// The palette of the opaque colours when there are at most `room` of them.
bool exactPalette(const PixelView& image, std::size_t room, IndexedImage& out)
{
    std::unordered_map<uint32_t, uint8_t> index;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < image.width; ++x, p += 4) {
            if (p[0] < 128)
                continue;
            // A new colour's index is the map size before insertion, so indices run 0, 1, 2 in
            // first-seen order. Going over `room` abandons the exact path.
            if (index.emplace(rgbOf(p), uint8_t(index.size())).second && index.size() > room)
                return false;
        }
    }
    out.palette.assign(index.size(), 0);
    for (const auto& [rgb, i] : index)
        out.palette[i] = rgb;
    std::size_t at = 0;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < image.width; ++x, p += 4)
            out.indices[at++] = p[0] < 128 ? 0 : index[rgbOf(p)];
    }
    return true;
}

bool medianCut(const PixelView& image, int colors, IndexedImage& out)
{
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    std::vector<GifByteType> red(count), green(count), blue(count);
    std::size_t at = 0;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.row(y);
        for (int x = 0; x < image.width; ++x, p += 4, ++at) {
            red[at] = p[1];
            green[at] = p[2];
            blue[at] = p[3];
        }
    }
    std::vector<GifColorType> map(static_cast<std::size_t>(colors));
    int size = colors;
    // `size` goes in as the number of colours wanted and comes back as the number giflib produced.
    // Alpha is not passed, so transparent pixels still shape the palette.
    if (GifQuantizeBuffer(unsigned(image.width), unsigned(image.height), &size, red.data(),
                          green.data(), blue.data(), out.indices.data(), map.data()) != GIF_OK)
        return false;
    for (int i = 0; i < size; ++i)
        out.palette.push_back((uint32_t(map[std::size_t(i)].Red) << 16) |
                              (uint32_t(map[std::size_t(i)].Green) << 8) | map[std::size_t(i)].Blue);
    return true;
}

} // namespace

bool quantize(const PixelView& image, int depth, IndexedImage& out)
{
    out = {};
    // Depth is clamped to 1..8. For example, depth 4 gives 16 entries and, when any pixel is
    // transparent, room for 15 opaque colours.
    const int entries = 1 << std::clamp(depth, 1, 8);
    const bool transparency = anyTransparent(image);
    const int room = transparency ? entries - 1 : entries;
    out.indices.assign(std::size_t(image.width) * std::size_t(image.height), 0);
    // The median cut is never asked for fewer than 2 colours.
    if (!exactPalette(image, std::size_t(room), out) && !medianCut(image, std::max(room, 2), out))
        return false;
    // An image with no opaque pixel, or with no pixels at all, still gets one black entry so that
    // index 0 is valid.
    if (out.palette.empty())
        out.palette.push_back(0);
    if (transparency) {
        // The transparent entry is appended after the opaque ones: 3 opaque colours give
        // transparent index 3 and a 4-entry palette.
        out.transparent = int(out.palette.size());
        out.palette.push_back(0);
        std::size_t at = 0;
        for (int y = 0; y < image.height; ++y) {
            const uint8_t* p = image.row(y);
            for (int x = 0; x < image.width; ++x, p += 4, ++at) {
                if (p[0] < 128)
                    out.indices[at] = uint8_t(out.transparent);
            }
        }
    }
    return true;
}

} // namespace qtime
