/*
 * Counts the warning calls one volume earns on a menu rebuild, from the other-volume settings
 * copied from App.
 */
#include "OtherVolumeRule.h"

#include "StringFunctions.h"

namespace brenvik {

int32_t OtherVolumeRule::warningCalls(const fw::String& displayName, double freeGigabytes,
                                      bool isStartupVolume) const
{
    if (!checked || isStartupVolume || !(freeGigabytes < limit))
        return 0;
    if (allVolumes)
        return 1;
    int32_t calls = 0;
    // Duplicates each count: watched names "Data:Data:" with display name "Data" give 2 calls.
    const int32_t fields = fw::CountFields(watchedNames, ":");
    for (int32_t k = 1; k <= fields; ++k) {
        if (displayName == fw::NthField(watchedNames, ":", k))
            ++calls;
    }
    return calls;
}

} // namespace brenvik
