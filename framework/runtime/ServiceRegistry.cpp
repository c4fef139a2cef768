/*
 * Maps service names to function pointers for plug-ins, seeded with the runtime's own services and
 * open to additions and removals under one mutex.
 */
#include "ServiceRegistry.h"

#include "RuntimeServices.h"

#include <cstring>

namespace fw {

ServiceRegistry& ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

ServiceRegistry::ServiceRegistry()
{
    // emplace keeps the first row for a repeated name, while add replaces an existing entry.
    for (const auto& row : runtimeServiceRows())
        m_services.emplace(row.name, row.function);
}

void ServiceRegistry::add(std::string_view name, void* function)
{
    if (name.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_services[std::string(name)] = function;
}

void ServiceRegistry::remove(std::string_view name)
{
    std::lock_guard lock(m_mutex);
    m_services.erase(std::string(name));
}

void* ServiceRegistry::find(std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_services.find(std::string(name));
    return it == m_services.end() ? nullptr : it->second;
}

void* ServiceRegistry::resolve(const char* serviceName) noexcept
{
    if (!serviceName)
        return nullptr;
    // Building the std::string key can throw, and no exception may leave this noexcept function.
    try {
        // Service names are short; a longer text is no service name.
        const std::size_t length = strnlen(serviceName, 256);
        // 256 means no terminator was found in the first 256 bytes; a 255-character name still
        // passes.
        if (length == 256)
            return nullptr;
        return instance().find(std::string_view(serviceName, length));
    } catch (...) {
        return nullptr;
    }
}

} // namespace fw
