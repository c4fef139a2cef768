/*
 * Routes the vendor layer's calls to the framework. Setup, service lookup and registration go
 * through PluginServices. Strings, instances and references use services fetched by name, which
 * become no-ops or give null when the service is absent.
 */
#include "Host.h"

#include "PluginServices.h"

#include <climits>

namespace vendor
{

void Host::start(ServiceResolver resolver)
{
    // The resolver is set first, as the version announcement and every later lookup go through it.
    PluginServices::setResolver(resolver);
    PluginServices::registerPluginVersion(kPluginInterfaceVersion);
}

void* Host::service(const char* name)
{
    return PluginServices::lookup(name);
}

void Host::registerClass(PluginClassDefinition& definition)
{
    // A false result means no registration service was found; the class stays unregistered and
    // only a warning follows.
    if (!PluginServices::registerClass(&definition))
        warn(std::string("cannot register ") + definition.name + ": no registration service");
}

void Host::registerMethod(PluginMethodDefinition& definition)
{
    if (!PluginServices::registerMethod(&definition))
        warn(std::string("cannot register ") + definition.declaration + ": no registration service");
}

void Host::registerMethods(std::span<PluginMethodDefinition> definitions)
{
    for (PluginMethodDefinition& definition : definitions)
        registerMethod(definition);
}

RuntimeString* Host::newString(std::string_view utf8)
{
    // BuildString makes UTF-8 strings; no encoding needs to be set.
    return utf8.size() > INT32_MAX ? nullptr
                                   : PluginServices::buildString(utf8.data(), static_cast<int32_t>(utf8.size()));
}

void Host::unlockString(RuntimeString* string)
{
    if (auto unlock = get<UnlockStringProc>(kServiceUnlockString); unlock && string)
        unlock(string);
}

FrameworkObject Host::newInstance(const char* className)
{
    auto make = get<PluginNewInstanceProc>(kServicePluginNewInstance);
    return make ? make(className) : nullptr;
}

void Host::lockObject(FrameworkObject object)
{
    if (auto lock = get<LockObjectProc>(kServiceLockObject); lock && object)
        lock(object);
}

void Host::unlockObject(FrameworkObject object)
{
    if (auto unlock = get<UnlockObjectProc>(kServiceUnlockObject); unlock && object)
        unlock(object);
}

void Host::warn(std::string_view message) noexcept
{
    constexpr std::string_view kPrefix = "vendor: ";
    // A message that already carries the prefix loses it, so each line shows it once: "vendor: x"
    // and "x" both print "vendor: x".
    if (message.starts_with(kPrefix))
        message.remove_prefix(kPrefix.size());
    // %.*s prints by length, as a string_view need not end in NUL.
    std::fprintf(stderr, "vendor: %.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace vendor
