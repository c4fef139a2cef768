/*
 * Forwards each menu item operation to one plugin binding, with this object's handle first. The
 * title and key character travel as StringArguments kept alive until the call returns. Booleans
 * cross as integers through booleanArgument and booleanResult, and Title comes back as an adopted
 * framework string.
 */
#include "CocoaMenuItemKWB.h"

#include "PluginBindings.h"
#include "PluginCall.h"

namespace brenvik {

CocoaMenuItemKWB::CocoaMenuItemKWB(const fw::ClassInfo& cls) : fw::Object(cls) {}

CocoaMenuItemKWB::CocoaMenuItemKWB(FrameworkObject existing) : fw::Object(existing) {}

void CocoaMenuItemKWB::CreateMenuItem(const fw::String& name, const fw::String& charcode)
{
    StringArgument title(name);
    StringArgument key(charcode);
    // The title and the key character go to the binding as two separate strings, title first.
    callBinding<void(FrameworkObject, RuntimeString*, RuntimeString*)>(Binding::MenuItemCreateMenuItem, handle(),
                                                                       title.get(), key.get());
}

void CocoaMenuItemKWB::CreateSeparator()
{
    callBinding<void(FrameworkObject)>(Binding::MenuItemCreateSeparator, handle());
}

fw::String CocoaMenuItemKWB::Title() const
{
    return adoptString(callBinding<RuntimeString*(FrameworkObject)>(Binding::MenuItemTitle, handle()));
}

int32_t CocoaMenuItemKWB::ID() const
{
    // The ID is returned exactly as the binding gives it, with no check against the menu's ID
    // ranges.
    return callBinding<int32_t(FrameworkObject)>(Binding::MenuItemID, handle());
}

void CocoaMenuItemKWB::setID(int32_t id)
{
    callBinding<void(FrameworkObject, int32_t)>(Binding::MenuItemIDSet, handle(), id);
}

bool CocoaMenuItemKWB::Enabled() const
{
    return booleanResult(callBinding<int32_t(FrameworkObject)>(Binding::MenuItemEnabled, handle()));
}

void CocoaMenuItemKWB::setEnabled(bool enabled)
{
    // The bool is converted to the binding's integer form before the call.
    callBinding<void(FrameworkObject, int32_t)>(Binding::MenuItemEnabledSet, handle(), booleanArgument(enabled));
}

bool CocoaMenuItemKWB::IsSeparatorItem() const
{
    return booleanResult(callBinding<int32_t(FrameworkObject)>(Binding::MenuItemIsSeparatorItem, handle()));
}

void CocoaMenuItemKWB::Close()
{
    callBinding<void(FrameworkObject)>(Binding::MenuItemClose, handle());
}

} // namespace brenvik
