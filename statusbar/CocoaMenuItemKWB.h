#pragma once

#include "TraywickTypes.h"

// CocoaMenuItemKWB: the host's menu item (an NSMenuItem) with its ID and Tag, and the event
// Action(id as integer) that a choice of the item raises. Its destructor is its Close member.
namespace CocoaMenuItemKWB {

PluginClassDefinition* definition();
MenuData* dataOf(FrameworkObject object);
// The NSMenuItem of a CocoaMenuItemKWB object; nil for null or an object without one.
id itemOf(FrameworkObject object);
int32_t actionEventSlot();

} // namespace CocoaMenuItemKWB
