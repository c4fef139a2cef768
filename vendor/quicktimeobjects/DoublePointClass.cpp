/*
 * Registers "DoublePointKWB", with no constructor or destructor, whose X and Y properties are
 * host-managed fields at the byte offsets of x and y in DoublePointKWBData, so reads and writes go
 * straight to the instance data.
 */
#include "DoublePointClass.h"

#include "ClassObjects.h"

#include <cstddef>

namespace vendor
{

namespace
{

// Offsets come from offsetof, here 0 for X and 8 for Y.
PluginPropertyDefinition gProperties[] = {
    {0, "X", "Double", 0, kPluginFieldAccess, kPluginFieldAccess, static_cast<int32_t>(offsetof(DoublePointKWBData, x)), {}},
    {0, "Y", "Double", 0, kPluginFieldAccess, kPluginFieldAccess, static_cast<int32_t>(offsetof(DoublePointKWBData, y)), {}},
};

PluginClassDefinition gClass = classRecord("DoublePointKWB", sizeof(DoublePointKWBData), nullptr, nullptr, {gProperties, {}});

} // namespace

PluginClassDefinition& DoublePointClass::definition()
{
    return gClass;
}

} // namespace vendor
