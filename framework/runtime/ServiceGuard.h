#pragma once

#include "Object.h"
#include "Runtime.h"

#include <exception>
#include <string>

namespace fw {

// What every framework service needs at the plug-in boundary, where no C++ exception may pass
// and every handle comes from outside.

// Runs a service's body. An exception that leaves it becomes one warning naming the service
// (Runtime::warn), and the service gives `fallback`.
template <class R, class Body> R guardService(const char* service, R fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        Runtime::warn(std::string(service) + " failed: " + e.what());
    } catch (...) {
        Runtime::warn(std::string(service) + " failed");
    }
    return fallback;
}

// The framework object behind a handle that a plug-in passed, when it is a live object of
// class T; otherwise null, with a warning naming the service.
template <class T> T* serviceObject(FrameworkObject handle, const char* service)
{
    auto* object = dynamic_cast<T*>(Object::fromHandle(handle));
    if (!object)
        Runtime::warn(std::string(service) + " was given no live object of the right class");
    return object;
}

} // namespace fw
