/*
 * Converts the boot clock to 60 Hz ticks, treating negative fields as zero.
 */
#include "Ticks.h"

namespace fw
{

int32_t ticksFromBootClock(const timespec& sinceBoot)
{
    const uint64_t seconds = sinceBoot.tv_sec > 0 ? static_cast<uint64_t>(sinceBoot.tv_sec) : 0;
    const uint64_t nanoseconds =
        sinceBoot.tv_nsec > 0 ? static_cast<uint64_t>(sinceBoot.tv_nsec) : 0;
    // Nanoseconds are scaled before dividing: 2 s and 500000000 ns give 120 + 30 = 150 ticks.
    const uint64_t ticks = seconds * 60 + nanoseconds * 60 / 1000000000;
    return static_cast<int32_t>(static_cast<uint32_t>(ticks)); // modular, as the counter wraps
}

int32_t Ticks()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return ticksFromBootClock(now);
}

} // namespace fw
