/*
 * Defines NSMenu with a heap state holding a title, the autoenables flag and a vector of items,
 * each retained while it is in the menu. Insertion and removal keep each item's back pointer
 * (setMenuOfItem) in step with membership. They also report each change to MenuPublication so that
 * status items republish. Invalid items and out-of-range indexes print a line through complain and
 * change nothing. menuNodesOf turns the items into MenuNode values for a panel, passing the flag
 * and the depth on to menuNodeOf.
 */
#include "NSMenu.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"
#include "MenuPublication.h"
#include "NSMenuItem.h"

#include <algorithm>

namespace cocoa {

namespace {

struct MenuState {
    QString title;
    bool autoenables = true;
    std::vector<id> items; // retained
};

struct MenuIvars {
    MenuState* state;
};

Class menuClass()
{
    return knownClass<"NSMenu">();
}

MenuState* stateOf(id self)
{
    auto* v = ivarsOf<MenuIvars>(self, menuClass());
    return v ? v->state : nullptr;
}

void complain(const char* method, const char* why)
{
    std::fprintf(stderr, "Cocoa: -[NSMenu %s]: %s; the menu is left as it is\n", method, why);
}

id initWithTitle(id self, SEL, id title)
{
    auto* v = ivarsOf<MenuIvars>(self, menuClass());
    // Any state from an earlier init is replaced. If v is null or guarded gives false, self is
    // released and nil is returned.
    const bool made = v && guarded("-[NSMenu initWithTitle:]", [&] {
        delete v->state;
        v->state = new MenuState{stringFrom(title), true, {}};
        return true;
    });
    if (!made) {
        objc_release(self);
        return nil;
    }
    return self;
}

id init(id self, SEL)
{
    return initWithTitle(self, nullptr, nil);
}

id title(id self, SEL)
{
    MenuState* state = stateOf(self);
    // Builds an autoreleased string from the stored QString on each call, rather than returning
    // the object setTitle: was given.
    return state ? guarded("-[NSMenu title]", [&] { return autoreleasedString(state->title); })
                 : nil;
}

void setTitle(id self, SEL, id title)
{
    if (MenuState* state = stateOf(self))
        guardedVoid("-[NSMenu setTitle:]", [&] { state->title = stringFrom(title); });
}

void setAutoenablesItems(id self, SEL, BOOL autoenables)
{
    MenuState* state = stateOf(self);
    // Publishes only when the flag actually changes.
    if (!state || state->autoenables == bool(autoenables))
        return;
    state->autoenables = autoenables;
    MenuPublication::changed();
}

void insertItem(id self, SEL, id item, NSInteger index)
{
    MenuState* state = stateOf(self);
    if (!state)
        return;
    if (!isMenuItem(item))
        return complain("insertItem:atIndex:", "no menu item given");
    // Refuses an item that already has a menu, this one included, so an item can't sit twice in a
    // menu or in two menus at once.
    if (menuOfItem(item))
        return complain("insertItem:atIndex:", "the item is in a menu already");
    // The index may equal the item count, which appends. With 3 items, index 3 goes at the end and
    // index 4 is refused.
    if (index < 0 || size_t(index) > state->items.size())
        return complain("insertItem:atIndex:", "index out of range");
    guardedVoid("-[NSMenu insertItem:atIndex:]", [&] {
        state->items.insert(state->items.begin() + index, objc_retain(item));
        setMenuOfItem(item, self);
        MenuPublication::changed();
    });
}

void addItem(id self, SEL, id item)
{
    if (MenuState* state = stateOf(self))
        insertItem(self, nullptr, item, NSInteger(state->items.size()));
}

void removeItemAtIndex(id self, SEL, NSInteger index)
{
    MenuState* state = stateOf(self);
    if (!state)
        return;
    if (index < 0 || size_t(index) >= state->items.size())
        return complain("removeItemAtIndex:", "index out of range");
    // The item is taken out and its back pointer cleared before the menu's reference is released,
    // so nothing is left pointing at this menu.
    const id item = state->items[size_t(index)];
    state->items.erase(state->items.begin() + index);
    setMenuOfItem(item, nil);
    objc_release(item);
    MenuPublication::changed();
}

NSInteger indexOfItem(id self, SEL, id item)
{
    MenuState* state = stateOf(self);
    if (!state)
        return -1;
    const auto it = std::find(state->items.begin(), state->items.end(), item);
    // Compares by identity. Gives -1 for an item not in the menu or for a self that is no menu.
    return it == state->items.end() ? -1 : NSInteger(it - state->items.begin());
}

void removeItem(id self, SEL, id item)
{
    const NSInteger index = indexOfItem(self, nullptr, item);
    // An item that is not in the menu is ignored silently, with no complaint.
    if (index >= 0)
        removeItemAtIndex(self, nullptr, index);
}

NSInteger numberOfItems(id self, SEL)
{
    MenuState* state = stateOf(self);
    return state ? NSInteger(state->items.size()) : 0;
}

id itemAtIndex(id self, SEL, NSInteger index)
{
    MenuState* state = stateOf(self);
    if (!state || index < 0 || size_t(index) >= state->items.size())
        return nil;
    // Returns the stored pointer unretained. It stays valid only while the menu holds the item.
    return state->items[size_t(index)];
}

void dealloc(id self, SEL)
{
    if (auto* v = ivarsOf<MenuIvars>(self, menuClass())) {
        if (v->state) {
            // No status item shows a menu that is going away (they retain theirs): nothing
            // to publish.
            for (id item : v->state->items) {
                setMenuOfItem(item, nil);
                objc_release(item);
            }
        }
        delete v->state;
        v->state = nullptr;
    }
    deallocObject(self);
}

} // namespace

Class defineNSMenu()
{
    return defineClass("NSMenu", "NSObject", sizeof(MenuIvars),
                       {{"initWithTitle:", toImp(initWithTitle), "@@:@"},
                        {"init", toImp(init), "@@:"},
                        {"title", toImp(title), "@@:"},
                        {"setTitle:", toImp(setTitle), "v@:@"},
                        {"autoenablesItems", toImp(getFlag<stateOf, &MenuState::autoenables>), "c@:"},
                        {"setAutoenablesItems:", toImp(setAutoenablesItems), "v@:c"},
                        {"addItem:", toImp(addItem), "v@:@"},
                        {"insertItem:atIndex:", toImp(insertItem), "v@:@q"},
                        {"removeItem:", toImp(removeItem), "v@:@"},
                        {"removeItemAtIndex:", toImp(removeItemAtIndex), "v@:q"},
                        {"indexOfItem:", toImp(indexOfItem), "q@:@"},
                        {"numberOfItems", toImp(numberOfItems), "q@:"},
                        {"itemAtIndex:", toImp(itemAtIndex), "@@:q"},
                        {"dealloc", toImp(dealloc), "v@:"}});
}

bool isMenu(id object)
{
    // True only for an object that has NSMenu ivars and a state made by an initializer.
    return stateOf(object) != nullptr;
}

std::vector<MenuNode> menuNodesOf(id menu, int depth)
{
    std::vector<MenuNode> nodes;
    MenuState* state = stateOf(menu);
    if (!state)
        return nodes;
    nodes.reserve(state->items.size());
    // The depth is passed unchanged to each item. menuNodeOf adds one when it descends into a
    // submenu.
    for (id item : state->items)
        nodes.push_back(menuNodeOf(item, state->autoenables, depth));
    return nodes;
}

} // namespace cocoa
