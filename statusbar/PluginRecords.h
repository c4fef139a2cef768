#pragma once

#include "TraywickTypes.h"

#include <iterator>

// Building Traywick's registration records: member functions as record words, the class record
// of a class, and the two field properties that the menu and the menu item share.
namespace PluginRecords {

template <class Function> void* fn(Function function)
{
    return reinterpret_cast<void*>(function);
}

template <size_t Properties, size_t Methods, size_t Events = 1>
constexpr PluginClassDefinition classDefinition(const char* name, int32_t dataSize,
                                                void (*destructor)(FrameworkObject),
                                                PluginPropertyDefinition (&properties)[Properties],
                                                PluginMethodDefinition (&methods)[Methods],
                                                PluginEventDefinition (*events)[Events] = nullptr)
{
    return {kPluginInterfaceVersion,
            name,
            nullptr,
            dataSize,
            0,
            nullptr,
            destructor,
            properties,
            int32_t(Properties),
            methods,
            int32_t(Methods),
            events ? *events : nullptr,
            events ? int32_t(Events) : 0,
            {}};
}

// An object's instance data of a registered class; null for a null object.
template <class Data>
Data* instanceData(FrameworkObject object, const PluginClassDefinition& definition)
{
    if (!object)
        return nullptr;
    return reinterpret_cast<Data*>(reinterpret_cast<char*>(object) + definition.dataOffset);
}

// "Handle" (the Cocoa object, "Ptr") and "Release" ("Boolean") of MenuData, field properties.
extern PluginPropertyDefinition menuDataProperties[2];

} // namespace PluginRecords
