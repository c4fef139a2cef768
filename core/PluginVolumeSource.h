#pragma once

#include "VolumeSource.h"

namespace brenvik {

// The program's volumes: the framework's VolumeCount and Volume(i), their free sizes through
// the vendor's volume services (VolumeFreeSizeKWB...); the startup volume is volume 0, the
// root, as IsStartupVolume would tell. The vendor's negative sizes stand for "no reading".
class PluginVolumeSource final : public VolumeSource {
public:
    int32_t count() override;
    std::optional<VolumeReading> volume(int32_t index) override;
    std::optional<double> startupFreeBytes() override;
    std::optional<int64_t> startupFreeKilobytes() override;
    std::optional<int64_t> startupSizeKilobytes() override;
};

} // namespace brenvik
