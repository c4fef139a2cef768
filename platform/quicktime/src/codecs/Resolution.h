#pragma once

#include <MacTypes.h>

#include <cstdint>

namespace qtime {

// A resolution that a file gives, in dots per inch, as the Fixed of an image description: 72 dpi
// when it is no number above 0 and below 32767. A Fixed holds less than 32768, and a zero,
// negative or absurd density means that the file gave no usable one. These functions hold no
// state: any thread may call them.
Fixed fixedResolution(double dotsPerInch);
// The same for a density in dots per metre (PNG, BMP).
Fixed fixedResolutionPerMetre(uint32_t perMetre);
// The same for a Fixed as a file stores it (PICT, QuickTime image files).
Fixed checkedResolution(Fixed stored);

// A resolution as dots per metre for a file (PNG, BMP); 0 (none given) for one below 0.
uint32_t dotsPerMetre(Fixed resolution);

} // namespace qtime
