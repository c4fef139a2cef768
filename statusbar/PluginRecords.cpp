/*
 * Defines the two field properties that both menu classes share.
 */
#include "PluginRecords.h"

#include <cstddef>

namespace PluginRecords {

// Offsets are taken from MenuData, so both classes must use that layout.
PluginPropertyDefinition menuDataProperties[2] = {
    {0, "Handle", "Ptr", 0, kPluginFieldAccess, kPluginFieldAccess,
     int32_t(offsetof(MenuData, handle)), {}},
    {0, "Release", "Boolean", 0, kPluginFieldAccess, kPluginFieldAccess,
     int32_t(offsetof(MenuData, release)), {}},
};

} // namespace PluginRecords
