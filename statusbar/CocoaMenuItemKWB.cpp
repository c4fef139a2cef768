/*
 * Implements the CocoaMenuItemKWB plug-in class. Each object's MenuData holds one NSMenuItem, made
 * by CreateMenuItem or CreateSeparator, and s_methods maps the class's properties and methods onto
 * messages to that item. Every item is its own target with the KWB_NSMenuItem_Action selector. A
 * choice therefore runs the method Traywick adds to NSMenuItem, which reads the ID and owner
 * recorded through MenuItemTagRecords and raises the event in s_events[0]'s slot. Creating an item
 * closes any earlier one first. Close also tells the tag records that the owner is gone, so no
 * later choice reaches it.
 */
#include "CocoaMenuItemKWB.h"

#include "CocoaBridge.h"
#include "CocoaMenuKWB.h"
#include "CocoaMessages.h"
#include "ImageMakers.h"
#include "MenuItemTagRecords.h"
#include "PluginRecords.h"
#include "PluginStringConversions.h"

namespace CocoaMenuItemKWB {

namespace {

using CocoaBridge::ScopedPool;
using CocoaBridge::sel;
using CocoaBridge::send;
using namespace CocoaMessages;

// The item is its own target, with the action Traywick added to NSMenuItem.
void SetMenuItemTarget(id item)
{
    if (!item)
        return;
    // With the item as its own target, the action method receives the item as self, which
    // MenuItemActionMethod uses to find its record.
    send<void>(item, sel<"setTarget:">(), item);
    send<void>(item, sel<"setAction:">(), CocoaBridge::sel<"KWB_NSMenuItem_Action">());
}

id NewMenuItem(CFStringRef title, CFStringRef key)
{
    if (!CocoaBridge::state().cocoaPresent)
        return nil;
    // The pool drains whatever these messages autorelease when the function returns.
    ScopedPool pool;
    const id itemClass = CocoaBridge::cls<"NSMenuItem">();
    // alloc and init give the caller an owned item. A null title or key becomes the constant empty
    // string.
    const id item =
        itemClass ? send(send(itemClass, sel<"alloc">()),
                         sel<"initWithTitle:action:keyEquivalent:">(), title ? title : CFSTR(""),
                         CocoaBridge::sel<"KWB_NSMenuItem_Action">(), key ? key : CFSTR(""))
                  : nil;
    SetMenuItemTarget(item);
    return item;
}

id NewSeparatorItem()
{
    if (!CocoaBridge::state().cocoaPresent)
        return nil;
    ScopedPool pool;
    const id itemClass = CocoaBridge::cls<"NSMenuItem">();
    const id item = itemClass ? send(itemClass, sel<"separatorItem">()) : nil;
    // separatorItem returns an object the caller does not own. It is retained here so that, like
    // the alloc/init item, the caller owns one reference after the pool drains.
    CocoaBridge::RetainNSObject(item);
    SetMenuItemTarget(item);
    return item;
}

// s_definition also registers Close as the class's destructor, and both create methods call it
// first, so an earlier item is let go before a new one is kept.
void Close(FrameworkObject object)
{
    MenuData* data = dataOf(object);
    if (!data)
        return;
    // No choice of this item may reach this object any more.
    if (data->handle)
        MenuItemTagRecords::ownerClosed(data->handle, object);
    releaseMenuHandle(data);
}

void CreateMenuItem(FrameworkObject object, RuntimeString* name, RuntimeString* charcode)
{
    if (!object)
        return;
    Close(object);
    CFStringRef title = RuntimeStringToCFString(name);
    // Most items have no key: NewMenuItem's own empty string serves without making one.
    CFStringRef key =
        charcode && charcode->length > 0 ? RuntimeStringToCFString(charcode) : nullptr;
    keepMenuHandle(object, dataOf(object), NewMenuItem(title, key), true);
    // The title and key were made only for the new item and are released once it is made.
    if (title)
        CFRelease(title);
    if (key)
        CFRelease(key);
}

void CreateSeparator(FrameworkObject object)
{
    if (!object)
        return;
    Close(object);
    keepMenuHandle(object, dataOf(object), NewSeparatorItem(), false);
}

void ModifierMaskSet(FrameworkObject object, int32_t value)
{
    if (const id item = itemOf(object)) {
        ScopedPool pool;
        // The value goes through uint32_t before uintptr_t, so a negative integer zero-extends;
        // for example, -1 becomes the mask 0xFFFFFFFF instead of being sign-extended on a 64-bit
        // build.
        send<void>(item, sel<"setKeyEquivalentModifierMask:">(), uintptr_t(uint32_t(value)));
    }
}

FrameworkObject TagGet(FrameworkObject object)
{
    return MenuItemTagRecords::tagOf(itemOf(object));
}

void TagSet(FrameworkObject object, FrameworkObject value)
{
    // The tag is recorded against the NSMenuItem together with this object as its owner, which
    // MenuItemActionMethod later reads.
    MenuItemTagRecords::setTag(itemOf(object), object, value);
}

int32_t IDGet(FrameworkObject object)
{
    return MenuItemTagRecords::idOf(itemOf(object));
}

void IDSet(FrameworkObject object, int32_t value)
{
    // The ID goes into the same record as the owner, and a choice of the item sends it as the
    // event's id argument.
    MenuItemTagRecords::setID(itemOf(object), object, value);
}

// The image is made before the item is looked at.
void SetImageWithData(FrameworkObject object, RuntimeString* imageData)
{
    const id image = ImageMakers::NewImageFromBytes(imageData);
    setImage(itemOf(object), sel<"setImage:">(), image);
}

void SetImageWithURL(FrameworkObject object, RuntimeString* imageURL)
{
    const id image = ImageMakers::NewImageFromURLText(imageURL);
    setImage(itemOf(object), sel<"setImage:">(), image);
}

void SetImageWithMemoryBlock(FrameworkObject object, FrameworkObject block, int32_t width,
                             int32_t height)
{
    const id image = ImageMakers::NewImageFromRGBA(block, width, height);
    setImage(itemOf(object), sel<"setImage:">(), image);
}

using PluginRecords::fn;

// Each entry pairs a getter with an optional setter and the declaration text the host shows; a
// null setter makes the property read-only.
PluginMethodDefinition s_methods[] = {
    {fn(CreateMenuItem), nullptr, "CreateMenuItem(name as String, charcode as String)", 0},
    {fn(CreateSeparator), nullptr, "CreateSeparator", 0},
    {fn(stringMember<itemOf, "title">), fn(stringSetterMember<itemOf, "setTitle:">),
     "Title as String", 0},
    {fn(stringMember<itemOf, "keyEquivalent">),
     fn(stringSetterMember<itemOf, "setKeyEquivalent:">), "KeyEquivalent as String", 0},
    {fn(integerMember<itemOf, "keyEquivalentModifierMask">), fn(ModifierMaskSet),
     "KeyEquivalentModifierMask as integer", 0},
    {fn(TagGet), fn(TagSet), "Tag as variant", 0},
    {fn(IDGet), fn(IDSet), "ID as integer", 0},
    {fn(integerMember<itemOf, "state">), fn(integerSetterMember<itemOf, "setState:">),
     "State as integer", 0},
    {fn(booleanMember<itemOf, "isEnabled">), fn(booleanSetterMember<itemOf, "setEnabled:">),
     "Enabled as boolean", 0},
    {fn(booleanMember<itemOf, "hasSubmenu">), nullptr, "HasSubmenu as boolean", 0},
    {fn(booleanMember<itemOf, "isSeparatorItem">), nullptr, "IsSeparatorItem as boolean", 0},
    {fn(CocoaMenuKWB::menuMember<itemOf, "submenu">),
     fn(CocoaMenuKWB::menuSetterMember<itemOf, "setSubmenu:">), "Submenu as CocoaMenuKWB", 0},
    {fn(SetImageWithData), nullptr, "SetImageWithData(imagedata as string)", 0},
    {fn(SetImageWithURL), nullptr, "SetImageWithURL(imageurl as string)", 0},
    {fn(SetImageWithMemoryBlock), nullptr,
     "SetImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)", 0},
    {fn(Close), nullptr, "Close", 0},
};

// This is the single event. actionEventSlot reads its slot, and MenuItemActionEventHandler raises
// the event through that slot.
PluginEventDefinition s_events[] = {
    {"Action(id as integer)", 0},
};

// Each object gets instance data the size of MenuData, and Close runs as its destructor.
PluginClassDefinition s_definition = PluginRecords::classDefinition(
    "CocoaMenuItemKWB", int32_t(sizeof(MenuData)), &Close, PluginRecords::menuDataProperties,
    s_methods, &s_events);

} // namespace

PluginClassDefinition* definition()
{
    return &s_definition;
}

MenuData* dataOf(FrameworkObject object)
{
    return PluginRecords::instanceData<MenuData>(object, s_definition);
}

id itemOf(FrameworkObject object)
{
    MenuData* data = dataOf(object);
    // A null object, or one without instance data, gives nil, and so does an object that has not
    // made an item yet.
    return data ? data->handle : nil;
}

int32_t actionEventSlot()
{
    return s_events[0].eventSlot;
}

} // namespace CocoaMenuItemKWB
