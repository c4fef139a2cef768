#pragma once

#include <cstdint>
#include <ctime>

namespace fw
{

// Sixtieths of a second since the system booted (CLOCK_BOOTTIME, so time asleep counts), as
// the framework's signed 32-bit tick count. Past 2^31 - 1 ticks (about 414 days) the count
// wraps to negative numbers and goes on, as a 32-bit counter does.
int32_t Ticks();

// The tick count for a boot-clock reading.
int32_t ticksFromBootClock(const timespec& sinceBoot);

} // namespace fw
