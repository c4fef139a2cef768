#pragma once

#include "MenuNode.h"

#include <objc/runtime.h>

namespace cocoa {

// NSMenuItem: title, key equivalent and modifiers, tag (an NSInteger, wide enough for an
// address), state, enabled flag, target and action, image, submenu; +separatorItem. Its menu
// (set by NSMenu) is not retained; its submenu and image are.
Class defineNSMenuItem();
bool isMenuItem(id object);
id menuOfItem(id item);
void setMenuOfItem(id item, id menu);
// What a panel shows of the item; `autoenables` is its menu's -autoenablesItems.
MenuNode menuNodeOf(id item, bool autoenables, int depth);

} // namespace cocoa
