/*
 * Forwards each preference operation to its plugin binding, passing this object's handle first.
 * The domain string travels as a StringArgument that lives only for the call. Results come back as
 * adopted framework strings or objects, or as a bool through booleanResult.
 */
#include "CFPreferencesKWB.h"

#include "CFStringKWB.h"
#include "PluginBindings.h"
#include "PluginCall.h"
#include "PluginObject.h"

namespace brenvik {

fw::Ref<CFPreferencesKWB> CFPreferencesKWB::create()
{
    return newPluginObject<CFPreferencesKWB>("CFPreferencesKWB");
}

CFPreferencesKWB::CFPreferencesKWB(const fw::ClassInfo& cls) : fw::Object(cls) {}

CFPreferencesKWB::CFPreferencesKWB(FrameworkObject existing) : fw::Object(existing) {}

fw::String CFPreferencesKWB::kCFPreferencesCurrentApplication() const
{
    return adoptString(callBinding<RuntimeString*(FrameworkObject)>(Binding::PreferencesCurrentApplication, handle()));
}

fw::Ref<CFTypeKWB> CFPreferencesKWB::CopyAppValue(const fw::Ref<CFStringKWB>& key, const fw::String& applicationID) const
{
    StringArgument domain(applicationID);
    // A null key is sent as a null handle. The returned handle is adopted, so a missing value
    // gives a null reference.
    return fw::adoptHandle<CFTypeKWB>(callBinding<FrameworkObject(FrameworkObject, FrameworkObject, RuntimeString*)>(
        Binding::PreferencesCopyAppValue, handle(), key ? key->handle() : nullptr, domain.get()));
}

void CFPreferencesKWB::SetAppValue(const fw::Ref<CFStringKWB>& key, const fw::Ref<CFTypeKWB>& value,
                                   const fw::String& applicationID)
{
    StringArgument domain(applicationID);
    // A null key or value is sent as a null handle, and the binding receives it as given.
    callBinding<void(FrameworkObject, FrameworkObject, FrameworkObject, RuntimeString*)>(
        Binding::PreferencesSetAppValue, handle(), key ? key->handle() : nullptr, value ? value->handle() : nullptr,
        domain.get());
}

bool CFPreferencesKWB::AppSynchronize(const fw::String& applicationID)
{
    StringArgument domain(applicationID);
    // The binding answers with an integer, which booleanResult turns into the returned bool.
    return booleanResult(callBinding<int32_t(FrameworkObject, RuntimeString*)>(Binding::PreferencesAppSynchronize,
                                                                               handle(), domain.get()));
}

} // namespace brenvik
