#pragma once

#include "String.h"

#include <cstdint>
#include <optional>

namespace brenvik {

// One mounted volume as the status menu needs it.
struct VolumeReading {
    fw::String displayName;
    double freeBytes = 0;
    bool isStartupVolume = false;
};

// Where the tick, the status menu and the default startup limit read the volumes. The program
// reads the framework's volumes through the vendor's volume services (PluginVolumeSource);
// tests give volumes of their own.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;

    // VolumeCount: the number of mounted volumes now.
    virtual int32_t count() = 0;
    // Volume number `index`; nothing when it was unmounted meanwhile or its information cannot
    // be read (the menu then leaves it out).
    virtual std::optional<VolumeReading> volume(int32_t index) = 0;
    // The volume of the system folder: free bytes, free kilobytes and size in kilobytes;
    // nothing when the volume gives no reading (its statfs failed or has not answered in
    // time). An unknown size is never a size: callers decide nothing without one. They raise
    // the framework's NilObjectException when there is no system folder.
    virtual std::optional<double> startupFreeBytes() = 0;
    virtual std::optional<int64_t> startupFreeKilobytes() = 0;
    virtual std::optional<int64_t> startupSizeKilobytes() = 0;
};

} // namespace brenvik
