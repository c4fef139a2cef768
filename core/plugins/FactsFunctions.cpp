/*
 * Thin wrappers over the vendor's fact services. Each one calls its binding entry with the
 * application's handle or with no argument, then takes over the result: strings through
 * adoptString, and the executable through adoptFrameworkObject, which yields null for a dead
 * handle or an object of another class.
 */
#include "FactsFunctions.h"

#include "PluginBindings.h"
#include "PluginCall.h"
#include "PluginObject.h"

namespace brenvik {

fw::Ref<fw::FolderItem> ApplicationFileKWB(const fw::Application& app)
{
    return adoptFrameworkObject<fw::FolderItem>(
        callBinding<FrameworkObject(FrameworkObject)>(Binding::ApplicationFile, app.handle()));
}

fw::String ApplicationNameKWB(const fw::Application& app)
{
    return adoptString(callBinding<RuntimeString*(FrameworkObject)>(Binding::ApplicationName, app.handle()));
}

fw::String ComputernameKWB()
{
    return adoptString(callBinding<RuntimeString*()>(Binding::Computername));
}

fw::String SystemFontKWB()
{
    return adoptString(callBinding<RuntimeString*()>(Binding::SystemFont));
}

void DelayKWB(double seconds)
{
    callBinding<void(double)>(Binding::Delay, seconds);
}

} // namespace brenvik
