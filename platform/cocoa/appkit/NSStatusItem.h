#pragma once

#include "CocoaTypes.h"

namespace cocoa {

// NSStatusItem: one item of the status bar, published as a StatusNotifierItem while it is in
// the bar. Its instance variables are the bar, its window (the object in the item's fourth
// pointer-sized word, answering -frame) and its state. Title, attributed title, image and tool
// tip go to the panel; a panel's Activate sends the action to the target (as a click does,
// under -sendActionOn:) unless the item has a menu, which then pops up as with ContextMenu;
// SecondaryActivate sends the double action. A variable-length item's window is as wide as
// its image and title side by side. Main thread only.
Class defineNSStatusItem();
// A new item in the bar (one reference, the bar's).
id newStatusItem(id statusBar, CGFloat length);
// The bar gave the item up: it leaves the panel, whoever still holds it.
void statusItemLeftBar(id item);

} // namespace cocoa
