/*
 * Registers "IntegerRectKWB", with no constructor or destructor, whose four Integer properties are
 * host-managed fields at the offsets of the matching IntegerRectKWBData members, so the host reads
 * and writes the instance data directly.
 */
#include "IntegerRectClass.h"

#include "ClassObjects.h"

#include <cstddef>

namespace vendor
{

namespace
{

// Each entry names an Integer field at its member's offset; Top, Bottom, Left and Right land at 0,
// 4, 8 and 12.
#define RECT_FIELD(name, member) \
    {0, name, "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, static_cast<int32_t>(offsetof(IntegerRectKWBData, member)), {}}

PluginPropertyDefinition gProperties[] = {
    RECT_FIELD("Top", top),
    RECT_FIELD("Bottom", bottom),
    RECT_FIELD("Left", left),
    RECT_FIELD("Right", right),
};

#undef RECT_FIELD

PluginClassDefinition gClass = classRecord("IntegerRectKWB", sizeof(IntegerRectKWBData), nullptr, nullptr, {gProperties, {}});

} // namespace

PluginClassDefinition& IntegerRectClass::definition()
{
    return gClass;
}

} // namespace vendor
