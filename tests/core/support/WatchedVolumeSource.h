#pragma once

#include "CoreTestSupport.h"

#include <cstdint>
#include <functional>
#include <optional>

// Test volumes that let a test look at the program at the moment it reads the startup volume:
// its free bytes (each tick), its free kilobytes (the first title at start) or its size (the
// default startup limit). Each function runs before the reading is given back.
class WatchedVolumeSource : public FakeVolumeSource {
public:
    std::function<void()> onFreeBytes;
    std::function<void()> onFreeKilobytes;
    std::function<void()> onSize;
    int freeKilobyteReads = 0;

    std::optional<double> startupFreeBytes() override;
    std::optional<int64_t> startupFreeKilobytes() override;
    std::optional<int64_t> startupSizeKilobytes() override;
};
