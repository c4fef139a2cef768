#pragma once

#include "PixelImage.h"

#include <Carbon/QuickDraw.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qttest {

// A photograph-like image: smooth gradients with some edges, every pixel different. With
// `alpha`, alpha varies across it (never 0, so colours are kept).
qtime::PixelImage gradientImage(int width, int height, bool alpha);
// Few colours (at most 16) in blocks, and with `holes` some pixels fully transparent
// (0x00000000): what palette formats hold exactly.
qtime::PixelImage blockImage(int width, int height, bool holes);
// Grey (red = green = blue), opaque.
qtime::PixelImage greyImage(int width, int height);

struct Difference {
    int maxChannel = 0;
    double meanChannel = 0;
    bool sizeDiffers = false;
};
// Images of different sizes differ by 256 in every channel.
Difference compare(const qtime::PixelView& a, const qtime::PixelView& b);
// The same pixels with alpha forced to 0xFF.
qtime::PixelImage opaqueCopy(const qtime::PixelView& image);

// A new 32-bit GWorld holding the pixels (the caller disposes of it), and the pixels of one.
GWorldPtr gworldOf(const qtime::PixelView& image);
qtime::PixelImage pixelsOf(GWorldPtr world);

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace qttest
