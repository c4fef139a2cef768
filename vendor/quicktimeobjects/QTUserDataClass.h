#pragma once

#include "PluginSDK.h"

#include <cstddef>
#include <cstdint>

namespace vendor
{

// The instance data of a "QTUserDataKWB" object, which the picture library reads and writes in
// place: pointer-sized words, word k at byte k * sizeof(void*).
struct QTUserDataKWBData {
    uintptr_t classTag;    // word 0: 'QTUD', set by the constructor
    uint8_t ownsUserData;  // first byte of word 1: 1 when the object disposes userData
    uint8_t padding[sizeof(uintptr_t) - 1];
    uintptr_t reserved;    // word 2
    void* userData;        // word 3: QuickTime user data
};
static_assert(offsetof(QTUserDataKWBData, ownsUserData) == sizeof(uintptr_t));
static_assert(offsetof(QTUserDataKWBData, userData) == 3 * sizeof(uintptr_t));

// "QTUserDataKWB": QuickTime metadata held for the picture library; when it owns its user data
// it disposes it as it goes. No members: the picture library works on the fields above.
class QTUserDataClass
{
public:
    static PluginClassDefinition& definition();
};

} // namespace vendor
