/*
 * Wraps the vendor's Boolean through plugin bindings. New converts the bool to the binding's
 * integer form and adopts the returned handle. Value and valueOf read it back through
 * booleanResult.
 */
#include "CFBooleanKWB.h"

#include "PluginBindings.h"
#include "PluginCall.h"

namespace brenvik {

fw::Ref<CFBooleanKWB> CFBooleanKWB::New(bool value)
{
    return fw::adoptHandle<CFBooleanKWB>(
        callBinding<FrameworkObject(int32_t)>(Binding::NewCFBoolean, booleanArgument(value)));
}

CFBooleanKWB::CFBooleanKWB(FrameworkObject existing) : CFTypeKWB(existing) {}

bool CFBooleanKWB::Value() const
{
    return valueOf(*this);
}

bool CFBooleanKWB::valueOf(const CFTypeKWB& value)
{
    return booleanResult(callBinding<int32_t(FrameworkObject)>(Binding::CFBooleanValue, value.handle()));
}

} // namespace brenvik
