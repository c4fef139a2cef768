#pragma once

#include "PluginSDK.h"

#include <optional>

// The framework's services as a plug-in library reaches them. PluginInit hands over the
// resolver; each service is asked for by name when first needed and kept; a service the
// resolver does not give is asked for again at its next use, and the operation that needed it
// does nothing and answers 0, false or null. Thread-safe. Each plug-in library links its own
// copy (plugin_utility is static, its symbols hidden), so each PluginInit calls setResolver.
class PluginServices
{
public:
    // Also forgets every kept service.
    static void setResolver(ServiceResolver resolver);

    static void* lookup(const char* name);
    template <typename Proc> static Proc service(const char* name)
    {
        return reinterpret_cast<Proc>(lookup(name));
    }

    // Registration. A class record's methods go over as they are to a framework of version 5.9
    // or above; to an older one, or one that does not say its version, they are first copied
    // into a block of legacy 3-pointer records (NewPtr, never freed) that the record's
    // `methods` then points at. False when the service is missing: nothing is registered and
    // the record is left as it was.
    static bool registerPluginVersion(int32_t version);
    static bool registerClass(PluginClassDefinition* definition);
    static bool registerClassExtension(PluginClassDefinition* definition);
    static bool registerMethod(PluginMethodDefinition* definition);
    // Nothing when the framework does not offer GetFrameworkVersion.
    static std::optional<double> frameworkVersion();

    // The string services; buildString gives null and stringEncoding 0 when missing.
    static RuntimeString* buildString(const void* bytes, int32_t length);
    static bool setStringEncoding(RuntimeString* string, uint32_t encoding);
    static uint32_t stringEncoding(RuntimeString* string);

private:
    static bool registerWithRecords(const char* serviceName, PluginClassDefinition* definition);
    static bool useLegacyMethodRecords(PluginClassDefinition* definition);
};
