#pragma once

#include "PluginSDK.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Building Vellumport's registration records, and reaching instance data.
namespace PictureRecords {

template <class Function> void* fn(Function function)
{
    return reinterpret_cast<void*>(function);
}

inline PluginClassDefinition classDefinition(const char* name, int32_t dataSize,
                                                void (*constructor)(FrameworkObject),
                                                void (*destructor)(FrameworkObject),
                                                std::span<PluginPropertyDefinition> properties,
                                                std::span<PluginMethodDefinition> methods,
                                                std::span<PluginEventDefinition> events)
{
    return {kPluginInterfaceVersion,
            name,
            nullptr,
            dataSize,
            0,
            constructor,
            destructor,
            properties.empty() ? nullptr : properties.data(),
            int32_t(properties.size()),
            methods.data(),
            int32_t(methods.size()),
            events.empty() ? nullptr : events.data(),
            int32_t(events.size()),
            {}};
}

// A field property the framework reads and writes itself at `offset`.
inline PluginPropertyDefinition fieldProperty(const char* name, const char* type, std::size_t offset)
{
    return {0, name, type, 0, kPluginFieldAccess, kPluginFieldAccess, int32_t(offset), {}};
}

// A property read through `getter` (object, constant) and assigned through `setter` (object,
// value), or read-only with a null setter.
inline PluginPropertyDefinition accessorProperty(const char* name, const char* type, void* getter,
                                                    void* setter)
{
    return {0, name, type, 0, getter, setter, 0, {}};
}

inline PluginMethodDefinition method(void* function, const char* declaration, void* setter = nullptr)
{
    return {function, setter, declaration, 0};
}

// The instance data of an object of a registered class; null for a null object.
template <class Data> Data* instanceData(FrameworkObject object, const PluginClassDefinition& definition)
{
    if (!object)
        return nullptr;
    return reinterpret_cast<Data*>(reinterpret_cast<char*>(object) + definition.dataOffset);
}

} // namespace PictureRecords
