/*
 * Implements the global facts the library offers the framework. Each function runs its work inside
 * guarded, labelled with its framework-side name and given a default result. gFunctions pairs each
 * function's address with the signature the framework sees, so the two must stay in step when
 * either changes. registerAll hands that table to Host::registerMethods. Optional framework
 * services are looked up through Host::get on every call, and each has a fallback when the service
 * is absent.
 */
#include "FactFunctions.h"

#include "FolderItems.h"
#include "Host.h"
#include "RunningProgram.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace vendor
{

namespace
{

FrameworkObject applicationFile(FrameworkObject) noexcept
{
    return guarded<FrameworkObject>("ApplicationFileKWB", nullptr, [] {
        return FolderItems::fromPosixPath(RunningProgram::current().executablePath());
    });
}

RuntimeString* applicationName(FrameworkObject) noexcept
{
    return guarded<RuntimeString*>("ApplicationNameKWB", nullptr, [] {
        return Host::newString(RunningProgram::current().applicationName());
    });
}

RuntimeString* computerName() noexcept
{
    return guarded<RuntimeString*>("ComputernameKWB", nullptr, [] {
        // The buffer is zero-filled and gethostname gets one byte less than its size, so the last
        // byte stays zero and the name ends there even when a long host name is cut short.
        char name[HOST_NAME_MAX + 1] = {};
        if (::gethostname(name, sizeof name - 1) != 0)
            return Host::newString("localhost");
        return Host::newString(name);
    });
}

RuntimeString* systemFont() noexcept
{
    return guarded<RuntimeString*>("SystemFontKWB", nullptr, []() -> RuntimeString* {
        auto fontName = Host::get<SystemFontNameProc>(kServiceSystemFontName);
        // Without the font-name service, the fixed family "Sans Serif" is returned.
        return fontName ? fontName() : Host::newString("Sans Serif");
    });
}

void delay(double seconds) noexcept
{
    guarded<int>("DelayKWB", 0, [&] {
        if (auto wait = Host::get<DelayKeepingEventsProc>(kServiceDelayKeepingEvents))
            wait(seconds);
        else
            Host::warn("DelayKWB: the framework offers no delay; returning at once");
        return 0;
    });
}

PluginMethodDefinition gFunctions[] = {
    {reinterpret_cast<void*>(&applicationFile), nullptr, "ApplicationFileKWB(app as Application) as FolderItem", 0},
    {reinterpret_cast<void*>(&applicationName), nullptr, "ApplicationNameKWB(app as Application) as String", 0},
    {reinterpret_cast<void*>(&computerName), nullptr, "ComputernameKWB as String", 0},
    {reinterpret_cast<void*>(&systemFont), nullptr, "SystemFontKWB as String", 0},
    {reinterpret_cast<void*>(&delay), nullptr, "DelayKWB(seconds as Double)", 0},
};

} // namespace

void FactFunctions::registerAll()
{
    Host::registerMethods(gFunctions);
}

} // namespace vendor
