/*
 * Wraps the vendor's text value. New hands the text over as a StringArgument and adopts the
 * returned handle. Str and textOf read the text through one binding, and Operator_Convert through
 * a different one. Each of them adopts the returned runtime string.
 */
#include "CFStringKWB.h"

#include "PluginBindings.h"
#include "PluginCall.h"

namespace brenvik {

fw::Ref<CFStringKWB> CFStringKWB::New(const fw::String& text)
{
    StringArgument s(text);
    return fw::adoptHandle<CFStringKWB>(callBinding<FrameworkObject(RuntimeString*)>(Binding::NewCFString, s.get()));
}

CFStringKWB::CFStringKWB(FrameworkObject existing) : CFTypeKWB(existing) {}

fw::String CFStringKWB::Str() const
{
    return textOf(*this);
}

fw::String CFStringKWB::Operator_Convert() const
{
    return adoptString(callBinding<RuntimeString*(FrameworkObject)>(Binding::CFStringOperatorConvert, handle()));
}

fw::String CFStringKWB::textOf(const CFTypeKWB& value)
{
    return adoptString(callBinding<RuntimeString*(FrameworkObject)>(Binding::CFStringStr, value.handle()));
}

} // namespace brenvik
