#pragma once

#include "CocoaMessages.h"
#include "TraywickTypes.h"

// CocoaMenuKWB: the host's menu (an NSMenu) of CocoaMenuItemKWB items. Its destructor is its
// Close member.
namespace CocoaMenuKWB {

PluginClassDefinition* definition();
MenuData* dataOf(FrameworkObject object);
// The NSMenu of a CocoaMenuKWB object; nil for null or an object without one.
id menuOf(FrameworkObject object);

// The menu that a Cocoa object answers to `getter`, in a new CocoaMenuKWB wrapper (its own
// reference, no handler), or null.
FrameworkObject wrapMenu(id owner, SEL getter);
// Sends `setter` with the NSMenu of a CocoaMenuKWB object, or nil for null.
void sendMenu(id owner, SEL setter, FrameworkObject menu);

// A status item's Menu and a menu item's Submenu.
template <auto CocoaObject, CocoaBridge::Name Getter>
FrameworkObject menuMember(FrameworkObject object)
{
    return wrapMenu(CocoaObject(object), CocoaBridge::sel<Getter>());
}

template <auto CocoaObject, CocoaBridge::Name Setter>
void menuSetterMember(FrameworkObject object, FrameworkObject menu)
{
    sendMenu(CocoaObject(object), CocoaBridge::sel<Setter>(), menu);
}

} // namespace CocoaMenuKWB
