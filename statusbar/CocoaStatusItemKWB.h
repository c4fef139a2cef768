#pragma once

#include "TraywickTypes.h"

// CocoaStatusItemKWB: the host's status bar item (an NSStatusItem): title, rich title, image,
// alternate image, tool tip, length, menu, highlight mode, enabled state, position, and the
// events Action and DoubleAction. Its destructor is its Close member.
namespace CocoaStatusItemKWB {

PluginClassDefinition* definition();
// The object's instance data; null for a null object.
StatusItemData* dataOf(FrameworkObject object);
int32_t actionEventSlot();
int32_t doubleActionEventSlot();

} // namespace CocoaStatusItemKWB
