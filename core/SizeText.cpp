/*
 * Turns byte counts into the menu's megabyte and gigabyte texts by dividing by the base, and
 * clamps Doubles into int64 for the megabyte cut-off.
 */
#include "SizeText.h"

#include "StringFunctions.h"

#include <cmath>
#include <limits>

namespace brenvik {

namespace {

constexpr int64_t kMegabyteLimit = int64_t(1) << 30;

} // namespace

double gigabytes(double bytes, int32_t base)
{
    return bytes / base / base / base;
}

fw::String gigabyteText(double gigabytes)
{
    return fw::Format(gigabytes, "#.00") + " GB";
}

fw::String volumeSizeText(double freeBytes, int32_t base)
{
    // The cut-off is in bytes, not in base units. For example, 1,000,000,000 bytes with base 1000
    // is below 2^30, so it shows as "1000.00 MB".
    if (toInt64(freeBytes) < kMegabyteLimit)
        return fw::Format(freeBytes / base / base, "#.00") + " MB";
    return gigabyteText(gigabytes(freeBytes, base));
}

fw::String totalSizeText(int64_t totalBytes, int32_t base)
{
    return gigabyteText(gigabytes(static_cast<double>(totalBytes), base));
}

int64_t toInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is the first Double past the range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (value < -kLimit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace brenvik
