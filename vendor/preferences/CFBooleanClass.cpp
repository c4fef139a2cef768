/*
 * Backs the "CFBooleanKWB" plugin class: a ClassObjects registry holds each instance's data, which
 * is one of the two CFBoolean constants, and make writes that constant right after the registry
 * allocates the object. valueOf checks that the registry owns the object before reading, so the
 * Value method and CFPreferencesKWB can pass it any object. The registry is built on the first
 * call to objects() and kept for the whole process.
 */
#include "CFBooleanClass.h"

#include "ClassObjects.h"

#include <CoreFoundation/CFNumber.h>

namespace vendor
{

namespace
{

// The two CFBoolean constants are never freed: the instance data needs no release.
struct CFBooleanData {
    CFBooleanRef value;
};

ClassObjects& objects();

int32_t value(FrameworkObject self) noexcept
{
    // The host gets 1 or 0; null or an object of another class reads as 0, the same as false.
    return guarded<int32_t>("CFBooleanKWB.Value", 0, [&] { return CFBooleanClass::valueOf(self).value_or(false) ? 1 : 0; });
}

FrameworkObject newCFBoolean(int32_t b) noexcept
{
    return guarded<FrameworkObject>("NewCFBooleanKWB", nullptr, [&] { return CFBooleanClass::make(booleanArgument(b)); });
}

PluginMethodDefinition gMethods[] = {
    {reinterpret_cast<void*>(&value), nullptr, "Value as Boolean", 0},
};

PluginMethodDefinition gNew = {reinterpret_cast<void*>(&newCFBoolean), nullptr,
                               "NewCFBooleanKWB(b as Boolean) as CFBooleanKWB", 0};

ClassObjects& objects()
{
    // Built once on first call; objects() is declared above so the adopt and let-go templates here
    // can name it as their argument and reach this same registry.
    static ClassObjects& classObjects = *new ClassObjects("CFBooleanKWB", sizeof(CFBooleanData), &adoptObject<objects>,
                                                          &letGoObject<objects>, {{}, gMethods});
    return classObjects;
}

} // namespace

PluginClassDefinition& CFBooleanClass::definition()
{
    return objects().definition();
}

PluginMethodDefinition& CFBooleanClass::newFunction()
{
    return gNew;
}

FrameworkObject CFBooleanClass::make(bool value)
{
    FrameworkObject object = objects().make();
    // A null object is returned as it is, with no data written.
    if (object)
        objects().data<CFBooleanData>(object)->value = value ? kCFBooleanTrue : kCFBooleanFalse;
    return object;
}

std::optional<bool> CFBooleanClass::valueOf(FrameworkObject object)
{
    if (!objects().owns(object))
        return std::nullopt;
    // CFBooleanGetValue turns the stored constant back into a C++ bool.
    return CFBooleanGetValue(objects().data<CFBooleanData>(object)->value) != 0;
}

} // namespace vendor
