/*
 * Backs the "CFNumberKWB" plugin class, whose instance data is a single double. make writes it
 * right after the ClassObjects registry allocates the object, and valueOf reads it only for
 * objects that registry owns; both "Value as Double" and CFPreferencesKWB go through valueOf.
 */
#include "CFNumberClass.h"

#include "ClassObjects.h"

namespace vendor
{

namespace
{

struct CFNumberData {
    double value;
};

ClassObjects& objects();

double value(FrameworkObject self) noexcept
{
    // Null or an object of another class reads as 0.0, which the host cannot tell from a stored
    // zero.
    return guarded<double>("CFNumberKWB.Value", 0.0, [&] { return CFNumberClass::valueOf(self).value_or(0.0); });
}

PluginMethodDefinition gMethods[] = {
    {reinterpret_cast<void*>(&value), nullptr, "Value as Double", 0},
};

ClassObjects& objects()
{
    static ClassObjects& classObjects = *new ClassObjects("CFNumberKWB", sizeof(CFNumberData), &adoptObject<objects>,
                                                          &letGoObject<objects>, {{}, gMethods});
    return classObjects;
}

} // namespace

PluginClassDefinition& CFNumberClass::definition()
{
    return objects().definition();
}

FrameworkObject CFNumberClass::make(double value)
{
    FrameworkObject object = objects().make();
    // A null object is returned with no data written.
    if (object)
        objects().data<CFNumberData>(object)->value = value;
    return object;
}

std::optional<double> CFNumberClass::valueOf(FrameworkObject object)
{
    if (!objects().owns(object))
        return std::nullopt;
    return objects().data<CFNumberData>(object)->value;
}

} // namespace vendor
