#pragma once

#include "PluginSDK.h"

#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>

// The one export of a vendor library: extern "C" and visible although the library hides the rest.
#define VENDOR_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace vendor
{

// A Boolean argument: only the low byte of its 32-bit slot counts.
inline bool booleanArgument(int32_t slot)
{
    return (slot & 0xFF) != 0;
}

// The framework as one of the vendor's libraries reaches it, over the plug-in utility module's
// PluginServices (the resolver kept from PluginInit, services fetched by name on first need,
// registration with legacy records for old frameworks), plus what the vendor's libraries add:
// UTF-8 strings, object references and one-line warnings. Thread-safe after start().
class Host
{
public:
    // PluginInit: keeps the resolver and announces the interface version.
    static void start(ServiceResolver resolver);

    static void* service(const char* name);
    template <class Proc> static Proc get(const char* name) { return reinterpret_cast<Proc>(service(name)); }

    // Registers a class or a global method; a missing registration service is reported.
    static void registerClass(PluginClassDefinition& definition);
    static void registerMethod(PluginMethodDefinition& definition);
    static void registerMethods(std::span<PluginMethodDefinition> definitions);

    // A new UTF-8 framework string (one reference for the caller), or null.
    static RuntimeString* newString(std::string_view utf8);
    static void unlockString(RuntimeString* string);
    // A new object of a registered class with one reference for the caller, or null.
    static FrameworkObject newInstance(const char* className);
    static void lockObject(FrameworkObject object);
    static void unlockObject(FrameworkObject object);

    // One line on standard error, naming the vendor layer.
    static void warn(std::string_view message) noexcept;
};

// The instance data of a class of ours inside an object of that class (or a subclass).
template <class T> T* instanceData(FrameworkObject object, const PluginClassDefinition& definition)
{
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(object) + definition.dataOffset);
}

// Runs a member's body at the plug-in boundary: nothing escapes, a failure gives the fallback.
template <class T, class Body> T guarded(std::string_view member, T fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        Host::warn(std::string(member) + " failed: " + e.what());
    } catch (...) {
        Host::warn(std::string(member) + " failed");
    }
    return fallback;
}

} // namespace vendor
