#pragma once

#include "String.h"

#include <cstdint>

namespace brenvik {

// Which other volumes the menu rebuild warns about.
struct OtherVolumeRule {
    bool checked = false;        // App.OtherVolumesChecked
    bool allVolumes = false;     // App.SuperAllVol
    double limit = 0;            // App.UndreGransAndradiskar, GB
    fw::String watchedNames;     // App.OtherVolumesString: names, each followed by ":"

    // How many times App.WarnWinOtherDrives is called for this volume: never for the startup
    // volume or at or above the limit; once when every volume is watched; otherwise once per
    // field of the watched names (split at every ":", the empty last field included) that
    // equals the display name, letter case ignored.
    int32_t warningCalls(const fw::String& displayName, double freeGigabytes, bool isStartupVolume) const;
};

} // namespace brenvik
