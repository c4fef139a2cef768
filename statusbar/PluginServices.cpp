#include "PluginServices.h"

#include <Carbon/MacMemory.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{

std::mutex servicesMutex;
ServiceResolver currentResolver = nullptr;
// Counts the resolvers set; an entry found through another resolver is stale.
std::atomic<uint64_t> resolverGeneration{1};

// The services this thread found lately, by the address of the name asked with: members ask
// with the same constant names on every call, and this answers them without the lock and the
// hash below. An entry serves only when its name still reads the same (a buffer may be reused)
// and it was found through the current resolver.
struct RecentService {
    const char* address = nullptr;
    char name[40] = {};
    void* service = nullptr;
    uint64_t generation = 0;
};
constexpr size_t kRecentServices = 16;
thread_local RecentService recentServices[kRecentServices];

RecentService& recentFor(const char* name)
{
    return recentServices[(reinterpret_cast<uintptr_t>(name) >> 3) % kRecentServices];
}

void remember(const char* name, void* service, uint64_t generation)
{
    const size_t length = std::strlen(name);
    RecentService& recent = recentFor(name);
    if (length >= sizeof recent.name)
        return;
    recent.address = name;
    std::memcpy(recent.name, name, length + 1);
    recent.service = service;
    recent.generation = generation;
}

// Looked up by the caller's text as it is, without making a string of it first.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};
using ServiceMap = std::unordered_map<std::string, void*, NameHash, std::equal_to<>>;

// Found services by name, and the legacy block each converted class record points at (a
// converted record must never be read as 16-byte records again).
ServiceMap& keptServices()
{
    static auto* services = new ServiceMap;
    return *services;
}

std::unordered_map<const PluginClassDefinition*, const void*>& convertedRecords()
{
    static auto* records = new std::unordered_map<const PluginClassDefinition*, const void*>;
    return *records;
}

} // namespace

void PluginServices::setResolver(ServiceResolver resolver)
{
    std::lock_guard lock(servicesMutex);
    currentResolver = resolver;
    keptServices().clear();
    resolverGeneration.fetch_add(1, std::memory_order_release);
}

void* PluginServices::lookup(const char* name)
{
    if (!name)
        return nullptr;
    const RecentService& recent = recentFor(name);
    if (recent.address == name &&
        recent.generation == resolverGeneration.load(std::memory_order_acquire) &&
        std::strcmp(recent.name, name) == 0)
        return recent.service;
    std::lock_guard lock(servicesMutex);
    try {
        const uint64_t generation = resolverGeneration.load(std::memory_order_relaxed);
        const auto it = keptServices().find(std::string_view(name));
        void* service = it != keptServices().end() ? it->second : nullptr;
        if (!service && currentResolver && (service = currentResolver(name)))
            keptServices().emplace(name, service);
        if (service)
            remember(name, service, generation);
        return service;
    } catch (...) {
        return nullptr;
    }
}

std::optional<double> PluginServices::frameworkVersion()
{
    const auto getVersion = service<GetFrameworkVersionProc>(kServiceGetFrameworkVersion);
    if (!getVersion)
        return std::nullopt;
    return getVersion();
}

bool PluginServices::registerPluginVersion(int32_t version)
{
    const auto registerVersion = service<RegisterPluginVersionProc>(kServiceRegisterPluginVersion);
    if (!registerVersion)
        return false;
    registerVersion(version);
    return true;
}

bool PluginServices::registerClass(PluginClassDefinition* definition)
{
    return registerWithRecords(kServicePluginRegisterClass, definition);
}

bool PluginServices::registerClassExtension(PluginClassDefinition* definition)
{
    return registerWithRecords(kServicePluginRegisterClassExtension, definition);
}

bool PluginServices::registerWithRecords(const char* serviceName, PluginClassDefinition* definition)
{
    // The class and extension services share one signature.
    const auto registerRecord = service<PluginRegisterClassProc>(serviceName);
    if (!registerRecord || !definition)
        return false;
    const std::optional<double> version = frameworkVersion();
    // A version that is no number compares false and keeps the current records.
    if ((!version || *version < 5.9) && !useLegacyMethodRecords(definition))
        return false;
    registerRecord(definition);
    return true;
}

bool PluginServices::useLegacyMethodRecords(PluginClassDefinition* definition)
{
    if (!definition->methods || definition->methodCount <= 0)
        return true;
    {
        std::lock_guard lock(servicesMutex);
        const auto it = convertedRecords().find(definition);
        if (it != convertedRecords().end() && it->second == definition->methods)
            return true;
    }
    const auto count = size_t(definition->methodCount);
    auto* legacy = reinterpret_cast<PluginMethodDefinitionLegacy*>(
        NewPtr(Size(count * sizeof(PluginMethodDefinitionLegacy))));
    if (!legacy)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const PluginMethodDefinition& method = definition->methods[i];
        legacy[i] = {method.function, method.setterFunction, method.declaration};
    }
    definition->methods = reinterpret_cast<PluginMethodDefinition*>(legacy);
    try {
        std::lock_guard lock(servicesMutex);
        convertedRecords()[definition] = legacy;
    } catch (...) {
        // Only a second registration of the same record would miss this mark.
    }
    return true;
}

bool PluginServices::registerMethod(PluginMethodDefinition* definition)
{
    const auto registerOne = service<PluginRegisterMethodProc>(kServicePluginRegisterMethod);
    if (!registerOne || !definition)
        return false;
    registerOne(definition);
    return true;
}

RuntimeString* PluginServices::buildString(const void* bytes, int32_t length)
{
    const auto build = service<BuildStringProc>(kServiceBuildString);
    return build ? build(bytes, length) : nullptr;
}

bool PluginServices::setStringEncoding(RuntimeString* string, uint32_t encoding)
{
    const auto setEncoding = service<SetStringEncodingProc>(kServiceSetStringEncoding);
    if (!setEncoding || !string)
        return false;
    setEncoding(string, encoding);
    return true;
}

uint32_t PluginServices::stringEncoding(RuntimeString* string)
{
    const auto getEncoding = service<GetStringEncodingProc>(kServiceGetStringEncoding);
    return getEncoding && string ? getEncoding(string) : 0;
}
