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
FrameworkObject wrapMenu(id owner, const char* getter);
// Sends `setter` with the NSMenu of a CocoaMenuKWB object, or nil for null.
void sendMenu(id owner, const char* setter, FrameworkObject menu);

// A status item's Menu and a menu item's Submenu.
template <auto CocoaObject, CocoaMessages::Selector Getter>
FrameworkObject menuMember(FrameworkObject object)
{
    return wrapMenu(CocoaObject(object), Getter.name);
}

template <auto CocoaObject, CocoaMessages::Selector Setter>
void menuSetterMember(FrameworkObject object, FrameworkObject menu)
{
    sendMenu(CocoaObject(object), Setter.name, menu);
}

} // namespace CocoaMenuKWB
