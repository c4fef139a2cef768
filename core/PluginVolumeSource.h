#pragma once

#include "VolumeSource.h"

namespace brenvik {

// The program's volumes: the framework's VolumeCount and Volume(i), their facts through the
// vendor's volume services (VolumeInformationKWB, VolumeFreeSizeKWB...), the startup volume
// told apart by IsStartupVolume. The vendor's negative sizes stand for "no reading".
class PluginVolumeSource final : public VolumeSource {
public:
    int32_t count() override;
    std::optional<VolumeReading> volume(int32_t index) override;
    std::optional<double> startupFreeBytes() override;
    std::optional<int64_t> startupFreeKilobytes() override;
    std::optional<int64_t> startupSizeKilobytes() override;
};

} // namespace brenvik
