/*
 * Encodes a picture through the PictureToString binding. The codec name is lent as a runtime
 * string owned by codecName, which stays alive until the call returns and unlocks the string in
 * its destructor.
 */
#include "PictureFunctions.h"

#include "PluginBindings.h"
#include "PluginCall.h"

namespace brenvik {

fw::String PictureToStringKWB(const fw::Ref<fw::Picture>& p, const fw::String& codec, int32_t quality, int32_t depth)
{
    StringArgument codecName(codec);
    return adoptString(callBinding<RuntimeString*(FrameworkObject, RuntimeString*, int32_t, int32_t)>(
        Binding::PictureToString, p ? p->handle() : nullptr, codecName.get(), quality, depth));
}

} // namespace brenvik
