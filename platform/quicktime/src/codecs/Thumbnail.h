#pragma once

#include "PixelImage.h"

namespace qtime {

// A copy of the image scaled down (area average) to fit in maxWidth x maxHeight with its
// proportions, at least 1 x 1; an image that fits already is copied as it is. False when
// memory runs out.
bool scaleToFit(const PixelView& image, int maxWidth, int maxHeight, PixelImage& out);

} // namespace qtime
