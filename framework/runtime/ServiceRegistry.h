#pragma once

#include "PluginSDK.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fw {

// The framework services that plug-ins reach through their ServiceResolver, by name. The
// runtime's own services are present from the first use; other framework areas add theirs at
// start-up (fw::registerService), so the runtime never links upward. Thread-safe.
class ServiceRegistry {
public:
    static ServiceRegistry& instance();

    // Adds or replaces a service. A null name is ignored.
    void add(std::string_view name, void* function);
    void remove(std::string_view name);
    void* find(std::string_view name) const;

    // The ServiceResolver handed to every PluginInit: the service or null, never throws.
    static void* resolve(const char* serviceName) noexcept;

private:
    ServiceRegistry();
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, void*> m_services;
};

template <class Function> void registerService(std::string_view name, Function* function)
{
    ServiceRegistry::instance().add(name, reinterpret_cast<void*>(function));
}

} // namespace fw
