#pragma once

#include "MenuNode.h"

#include <objc/runtime.h>

#include <vector>

namespace cocoa {

// NSMenu: a title and items, which it retains. Bad arguments never raise: nil or a non-item,
// an item that is in a menu already, and indexes out of range leave the menu as it is (with a
// line on standard error where Cocoa would raise).
Class defineNSMenu();
bool isMenu(id object);
// What a panel shows of the menu's items.
std::vector<MenuNode> menuNodesOf(id menu, int depth);

} // namespace cocoa
