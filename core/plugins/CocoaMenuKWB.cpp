/*
 * Proxy of one status bar menu. create makes a registered CocoaMenuKWB object, and the other
 * methods forward to bindings with its handle first. Item adopts whatever handle the binding
 * returns for an index.
 */
#include "CocoaMenuKWB.h"

#include "CocoaMenuItemKWB.h"
#include "PluginBindings.h"
#include "PluginObject.h"

namespace brenvik {

fw::Ref<CocoaMenuKWB> CocoaMenuKWB::create()
{
    return newPluginObject<CocoaMenuKWB>("CocoaMenuKWB");
}

CocoaMenuKWB::CocoaMenuKWB(const fw::ClassInfo& cls) : fw::Object(cls) {}

CocoaMenuKWB::CocoaMenuKWB(FrameworkObject existing) : fw::Object(existing) {}

void CocoaMenuKWB::CreateMenu()
{
    callBinding<void(FrameworkObject)>(Binding::MenuCreateMenu, handle());
}

void CocoaMenuKWB::AddItem(const fw::Ref<CocoaMenuItemKWB>& item)
{
    // A null item is sent as a null handle rather than raising here.
    callBinding<void(FrameworkObject, FrameworkObject)>(Binding::MenuAddItem, handle(), item ? item->handle() : nullptr);
}

int32_t CocoaMenuKWB::CountItems() const
{
    return callBinding<int32_t(FrameworkObject)>(Binding::MenuCountItems, handle());
}

fw::Ref<CocoaMenuItemKWB> CocoaMenuKWB::Item(int32_t index) const
{
    // Each call adopts a new wrapper, so asking twice for one index gives two distinct proxy
    // objects.
    return fw::adoptHandle<CocoaMenuItemKWB>(
        callBinding<FrameworkObject(FrameworkObject, int32_t)>(Binding::MenuItem, handle(), index));
}

void CocoaMenuKWB::Close()
{
    callBinding<void(FrameworkObject)>(Binding::MenuClose, handle());
}

} // namespace brenvik
