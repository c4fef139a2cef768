/*
 * Backs the "CFStringKWB" plugin class, whose instance data is one retained CFString used for both
 * keys and text values. make stores its own reference to the given string, and release, handed to
 * the ClassObjects registry, drops that reference. textOf converts the string to UTF-8 only after
 * checking that the registry owns the object.
 */
#include "CFStringClass.h"

#include "ClassObjects.h"
#include "RuntimeText.h"

namespace vendor
{

namespace
{

struct CFStringData {
    CFStringRef string;
};

ClassObjects& objects();

// Clearing the pointer after CFRelease means a second call on the same data releases nothing.
void release(void* data)
{
    auto* fields = static_cast<CFStringData*>(data);
    if (fields->string)
        CFRelease(fields->string);
    fields->string = nullptr;
}

RuntimeString* text(FrameworkObject self) noexcept
{
    return guarded<RuntimeString*>("CFStringKWB.Str", nullptr, [&] {
        // An object of another class gives the host an empty string.
        return Host::newString(CFStringClass::textOf(self).value_or(std::string()));
    });
}

FrameworkObject newCFString(RuntimeString* s) noexcept
{
    return guarded<FrameworkObject>("NewCFStringKWB", nullptr, [&] {
        // The reference createCFString returns belongs to this function; make takes its own, so
        // this one is released whether or not an object was made.
        CFStringRef string = RuntimeText::createCFString(s);
        FrameworkObject object = CFStringClass::make(string);
        if (string)
            CFRelease(string);
        return object;
    });
}

// The same function serves Str and the conversion operator, so both always give the same text.
PluginMethodDefinition gMethods[] = {
    {reinterpret_cast<void*>(&text), nullptr, "Str as String", 0},
    {reinterpret_cast<void*>(&text), nullptr, "Operator_Convert as String", 0},
};

PluginMethodDefinition gNew = {reinterpret_cast<void*>(&newCFString), nullptr,
                               "NewCFStringKWB(s as String) as CFStringKWB", 0};

ClassObjects& objects()
{
    static ClassObjects& classObjects = *new ClassObjects("CFStringKWB", sizeof(CFStringData), &adoptObject<objects>,
                                                          &letGoObject<objects>, {{}, gMethods}, &release);
    return classObjects;
}

} // namespace

PluginClassDefinition& CFStringClass::definition()
{
    return objects().definition();
}

PluginMethodDefinition& CFStringClass::newFunction()
{
    return gNew;
}

FrameworkObject CFStringClass::make(CFStringRef text)
{
    FrameworkObject object = objects().make();
    if (object)
        objects().data<CFStringData>(object)->string = text ? static_cast<CFStringRef>(CFRetain(text)) : nullptr;
    return object;
}

std::optional<std::string> CFStringClass::textOf(FrameworkObject object)
{
    if (!objects().owns(object))
        return std::nullopt;
    return RuntimeText::utf8(objects().data<CFStringData>(object)->string);
}

} // namespace vendor
