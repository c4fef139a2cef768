#pragma once

#include "String.h"

#include <cstdint>

namespace brenvik {

// The uptime item's title: "Uptime ", whole days, "d ", the hours past them, "h". Ticks are
// sixtieths of a second; the hours are cut toward zero, never rounded up by the minutes.
fw::String uptimeTitle(int32_t ticks);

} // namespace brenvik
