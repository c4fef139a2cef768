/*
 * Backs the host's CocoaMenuKWB class with an NSMenu kept in each object's MenuData. CreateMenu
 * first closes any menu the object already holds. It then stores a fresh NSMenu through
 * keepMenuHandle, which also installs the choice handler. Close gives the menu back through
 * releaseMenuHandle and is also the class's destructor. The item members look up both the menu and
 * the item's NSMenuItem and do nothing when either is missing. wrapMenu and sendMenu let other
 * classes pass menus across: one wraps a menu read from a Cocoa owner, the other hands a wrapper's
 * NSMenu, or nil, to a setter.
 */
#include "CocoaMenuKWB.h"

#include "CocoaBridge.h"
#include "CocoaMenuItemKWB.h"
#include "CocoaMessages.h"
#include "PluginRecords.h"

namespace CocoaMenuKWB {

namespace {

using CocoaBridge::ScopedPool;
using CocoaBridge::sel;
using CocoaBridge::send;

// A new NSMenu titled "?" that leaves its items' enabled states alone.
id NewMenu()
{
    // Without Cocoa the result is nil, which keepMenuHandle stores as an empty handle with no
    // handler installed.
    if (!CocoaBridge::state().cocoaPresent)
        return nil;
    ScopedPool pool;
    const id menuClass = CocoaBridge::cls<"NSMenu">();
    // alloc followed by initWithTitle: gives one reference owned here, which is the one
    // releaseMenuHandle later gives up.
    const id menu = menuClass
                        ? send(send(menuClass, sel<"alloc">()), sel<"initWithTitle:">(), CFSTR("?"))
                        : nil;
    if (menu)
        send<void>(menu, sel<"setAutoenablesItems:">(), BOOL(NO));
    return menu;
}

void Close(FrameworkObject object)
{
    if (MenuData* data = dataOf(object))
        CocoaMessages::releaseMenuHandle(data);
}

void CreateMenu(FrameworkObject object)
{
    if (!object)
        return;
    // Closing first releases the NSMenu and handler of an earlier CreateMenu, so calling
    // CreateMenu twice does not keep the first menu.
    Close(object);
    // The menu is passed as choosable, so a handler is installed whenever an NSMenu was made.
    CocoaMessages::keepMenuHandle(object, dataOf(object), NewMenu(), true);
}

// Sends a menu a message that takes one of its items; nothing without both.
void sendWithItem(FrameworkObject object, FrameworkObject item, SEL selector)
{
    const id menu = menuOf(object);
    const id menuItem = CocoaMenuItemKWB::itemOf(item);
    if (!menu || !menuItem)
        return;
    ScopedPool pool;
    send<void>(menu, selector, menuItem);
}

void AddItem(FrameworkObject object, FrameworkObject item)
{
    sendWithItem(object, item, CocoaBridge::sel<"addItem:">());
}

void InsertItem(FrameworkObject object, FrameworkObject item, int32_t index)
{
    const id menu = menuOf(object);
    const id menuItem = CocoaMenuItemKWB::itemOf(item);
    if (!menu || !menuItem)
        return;
    ScopedPool pool;
    // No range check is made here; the index is widened to NSInteger as given and passed to
    // NSMenu.
    send<void>(menu, sel<"insertItem:atIndex:">(), menuItem, NSInteger(index));
}

void RemoveItem(FrameworkObject object, FrameworkObject item)
{
    sendWithItem(object, item, CocoaBridge::sel<"removeItem:">());
}

FrameworkObject Item(FrameworkObject object, int32_t index)
{
    const id menu = menuOf(object);
    if (!menu)
        return nullptr;
    id item = nil;
    {
        ScopedPool pool;
        // With 3 items, index 3 fails the test below, and so does -1, which becomes 4294967295.
        const NSInteger count = send<NSInteger>(menu, sel<"numberOfItems">());
        // Compared as unsigned, so a negative index is out of range.
        if (uint64_t(uint32_t(index)) < uint64_t(count))
            item = send(menu, sel<"itemAtIndex:">(), NSInteger(index));
    }
    // An out-of-range index leaves item nil, so wrap returns null; otherwise the new wrapper holds
    // its own reference to the item.
    return CocoaMessages::wrap("CocoaMenuItemKWB", *CocoaMenuItemKWB::definition(), item);
}

using PluginRecords::fn;

PluginMethodDefinition s_methods[] = {
    {fn(AddItem), nullptr, "AddItem(m as CocoaMenuItemKWB)", 0},
    {fn(InsertItem), nullptr, "InsertItem(m as CocoaMenuItemKWB, index as integer)", 0},
    {fn(CocoaMessages::integerMember<menuOf, "numberOfItems">), nullptr, "CountItems as integer", 0},
    {fn(CreateMenu), nullptr, "CreateMenu", 0},
    {fn(Close), nullptr, "Close", 0},
    {fn(CocoaMessages::stringMember<menuOf, "title">),
     fn(CocoaMessages::stringSetterMember<menuOf, "setTitle:">), "Title as String", 0},
    {fn(RemoveItem), nullptr, "RemoveItem(m as CocoaMenuItemKWB)", 0},
    {fn(CocoaMessages::integerSetterMember<menuOf, "removeItemAtIndex:">), nullptr,
     "RemoveItemAtIndex(index as integer)", 0},
    {fn(Item), nullptr, "Item(index as integer) as CocoaMenuItemKWB", 0},
};

// The instance data is sized for MenuData, and Close is registered as the destructor.
PluginClassDefinition s_definition =
    PluginRecords::classDefinition("CocoaMenuKWB", int32_t(sizeof(MenuData)), &Close,
                                   PluginRecords::menuDataProperties, s_methods);

} // namespace

PluginClassDefinition* definition()
{
    return &s_definition;
}

MenuData* dataOf(FrameworkObject object)
{
    return PluginRecords::instanceData<MenuData>(object, s_definition);
}

id menuOf(FrameworkObject object)
{
    MenuData* data = dataOf(object);
    return data ? data->handle : nil;
}

FrameworkObject wrapMenu(id owner, SEL getter)
{
    if (!owner)
        return nullptr;
    id menu = nil;
    {
        ScopedPool pool;
        // The getter's result is not owned here; wrap takes its own reference, so the wrapper's
        // Close gives back only that one.
        menu = send(owner, getter);
    }
    return CocoaMessages::wrap("CocoaMenuKWB", s_definition, menu);
}

void sendMenu(id owner, SEL setter, FrameworkObject menu)
{
    if (!owner)
        return;
    ScopedPool pool;
    // A null or menu-less wrapper sends nil to the setter.
    send<void>(owner, setter, menuOf(menu));
}

} // namespace CocoaMenuKWB
