#pragma once

#include "String.h"

#include <cstdint>

namespace brenvik {

// Sizes as the status title and the status menu show them. `base` is App.bytesvalue (1000 or
// 1024); every step divides by it, left to right.

// Bytes divided by the base three times.
double gigabytes(double bytes, int32_t base);
// Format(gigabytes, "#.00") followed by " GB".
fw::String gigabyteText(double gigabytes);
// A volume's free space in a menu item: below 2^30 bytes (whatever the base) in megabytes,
// otherwise in gigabytes.
fw::String volumeSizeText(double freeBytes, int32_t base);
// The total line's figure: always in gigabytes.
fw::String totalSizeText(int64_t totalBytes, int32_t base);
// A Double cut toward zero into 64 bits, saturating (NaN gives 0).
int64_t toInt64(double value);

} // namespace brenvik
