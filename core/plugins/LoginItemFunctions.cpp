/*
 * Wraps the vendor's login-item services. Each C++ bool becomes 1 or 0 through booleanArgument,
 * and each folder item becomes its handle, or null for a null Ref. Boolean results come back
 * through booleanResult.
 */
#include "LoginItemFunctions.h"

#include "PluginBindings.h"
#include "PluginCall.h"

namespace brenvik {

int32_t CountOfLoginItemsKWB(bool allusers)
{
    return callBinding<int32_t(int32_t)>(Binding::CountOfLoginItems, booleanArgument(allusers));
}

fw::String LoginItemPropertyAtIndexKWB(int32_t what, int32_t index, bool allusers)
{
    return adoptString(callBinding<RuntimeString*(int32_t, int32_t, int32_t)>(Binding::LoginItemPropertyAtIndex, what,
                                                                              index, booleanArgument(allusers)));
}

bool AddLoginItemKWB(const fw::Ref<fw::FolderItem>& file, bool hide, bool allusers)
{
    // Only the low byte of the returned slot counts, so a slot of 0x101 reads as true and 0x100
    // reads as false.
    return booleanResult(callBinding<int32_t(FrameworkObject, int32_t, int32_t)>(
        Binding::AddLoginItem, file ? file->handle() : nullptr, booleanArgument(hide), booleanArgument(allusers)));
}

bool RemoveLoginItemKWB(const fw::Ref<fw::FolderItem>& file, bool allusers)
{
    return booleanResult(callBinding<int32_t(FrameworkObject, int32_t)>(
        Binding::RemoveLoginItem, file ? file->handle() : nullptr, booleanArgument(allusers)));
}

} // namespace brenvik
