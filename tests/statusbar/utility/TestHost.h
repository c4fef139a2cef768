#pragma once

#include "PluginSDK.h"

#include <CoreFoundation/CoreFoundation.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A small framework for the utility module: a resolver with the string services (as the real
// host documents them), a settable framework version and registration services that keep what
// they receive. Services can be withdrawn, and every lookup is counted.
class TestHost
{
public:
    TestHost();  // installs the resolver into PluginServices
    ~TestHost(); // releases every string built and removes the resolver

    void withdraw(const std::string& service) { m_missing.insert(service); }
    void restore(const std::string& service) { m_missing.erase(service); }
    void setFrameworkVersion(std::optional<double> version);
    int lookups(const std::string& service) const;

    struct Registration {
        std::string service;
        PluginClassDefinition* definition;
        void* methods; // word 9 as the host saw it
    };
    const std::vector<Registration>& registrations() const { return m_registrations; }
    std::vector<PluginMethodDefinition*> registeredMethods;

    // The text of a built string, and its encoding.
    static std::string bytes(const RuntimeString* string);
    static uint32_t encoding(const RuntimeString* string) { return string->encoding; }
    int stringsBuilt() const { return int(m_strings.size()); }
    // The UTF-16 units of a CFString.
    static std::u16string unitsOf(CFStringRef text);

private:
    static void* resolve(const char* name);
    static RuntimeString* buildString(const void* bytes, int32_t length);
    static void setStringEncoding(RuntimeString* string, uint32_t encoding);
    static uint32_t getStringEncoding(RuntimeString* string);
    static double frameworkVersion();
    static void registerClass(PluginClassDefinition* definition);
    static void registerClassExtension(PluginClassDefinition* definition);
    static void registerMethod(PluginMethodDefinition* definition);

    std::set<std::string> m_missing;
    std::map<std::string, int> m_lookups;
    double m_version = 5.9;
    std::vector<Registration> m_registrations;
    std::vector<RuntimeString*> m_strings;
};
