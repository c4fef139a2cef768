/*
 * Backs the host's CocoaStatusItemKWB class with an NSStatusItem kept in StatusItemData. Each
 * creation member closes any earlier item and installs the Action and DoubleAction handlers. When
 * Cocoa is there, it asks the system status bar for a new item, which keep retains, targets at
 * itself and marks for release. Close removes that item from the bar, frees it, clears the fields
 * and removes the handlers; it is also the destructor. The other members each read or set one
 * property of the item, most through the shared CocoaMessages patterns, and the properties expose
 * Handle and Release as plain fields.
 */
#include "CocoaStatusItemKWB.h"

#include "ActionEvents.h"
#include "CocoaBridge.h"
#include "CocoaMenuKWB.h"
#include "CocoaMessages.h"
#include "ImageMakers.h"
#include "PluginRecords.h"
#include "PluginStringConversions.h"
#include "RecentStrings.h"

#include <cstddef>

namespace CocoaStatusItemKWB {

namespace {

using CocoaBridge::ScopedPool;
using CocoaBridge::sel;
using CocoaBridge::send;
using namespace CocoaMessages;

id itemOf(FrameworkObject object)
{
    StatusItemData* data = dataOf(object);
    // A null object, or one with no Handle, gives nil.
    return data ? data->handle : nil;
}

// The window is the object in the NSStatusItem's fourth pointer-sized word; these three
// members use no pool and do not ask whether Cocoa is there.
NSRect windowFrame(FrameworkObject object)
{
    const id item = itemOf(object);
    const id window = item ? reinterpret_cast<id*>(item)[3] : nil;
    // The frame comes back as a whole NSRect, so it goes through sendStret rather than send.
    return CocoaBridge::sendStret(window, CocoaBridge::sel<"frame">());
}

int32_t Left(FrameworkObject object)
{
    // Truncated toward zero and saturated: an x of 1203.9 gives 1203.
    return truncated(windowFrame(object).origin.x);
}

int32_t Top(FrameworkObject)
{
    // Always 0, whatever the object.
    return 0;
}

int32_t Width(FrameworkObject object)
{
    return truncated(windowFrame(object).size.width);
}

int32_t Height(FrameworkObject object)
{
    return truncated(windowFrame(object).size.height);
}

void SendActionOn(FrameworkObject object, int32_t mode)
{
    if (const id item = itemOf(object)) {
        ScopedPool pool;
        // The message's NSInteger result is discarded.
        send<NSInteger>(item, sel<"sendActionOn:">(), NSInteger(mode));
    }
}

int32_t SetAttributedTitle(FrameworkObject object, RuntimeString* rtfData)
{
    // A null conversion, or RTF that Cocoa cannot read, leaves title nil, so the item's rich title
    // is set to nil and 0 comes back.
    CFDataRef data = RuntimeStringToCFData(rtfData);
    id title = nil;
    if (data) {
        title = ImageMakers::NewAttributedStringFromRTF(data);
        CFRelease(data);
    }
    if (const id item = itemOf(object)) {
        ScopedPool pool;
        send<void>(item, sel<"setAttributedTitle:">(), title); // nil clears the rich title
    }
    // The item keeps its own reference, so the maker's reference is given up here; afterwards the
    // pointer is only compared.
    CocoaBridge::FreeNSObject(title);
    // The result tells only whether the RTF was read, even when there was no item to take it.
    return title ? 1 : 0;
}

// The title as one of the recent strings: a tick that sets the same title again gives the item
// the string it already shows, which it takes as no change.
void TitleSet(FrameworkObject object, RuntimeString* value)
{
    static RecentStrings* const titles = new RecentStrings; // for the life of the process
    if (const id item = itemOf(object))
        sendString(item, sel<"setTitle:">(), titles->string(value));
}

id systemStatusBar()
{
    const id statusBarClass = CocoaBridge::cls<"NSStatusBar">();
    // Nil when NSStatusBar is not found.
    return statusBarClass ? send(statusBarClass, sel<"systemStatusBar">()) : nil;
}

void Close(FrameworkObject object)
{
    StatusItemData* data = dataOf(object);
    if (!data)
        return;
    // Only an item this object retained, with Release set, is taken off the bar and freed; a
    // Handle set from outside with Release clear is just forgotten.
    if (data->handle && data->release) {
        ScopedPool pool;
        if (const id bar = systemStatusBar())
            send<void>(bar, sel<"removeStatusItem:">(), data->handle);
        CocoaBridge::FreeNSObject(data->handle);
    }
    data->handle = nil;
    data->release = 0;
    // The handlers go whether or not there was an item, since prepareCreation installs them before
    // any item exists.
    ActionEvents::RemoveStatusItemHandlers(data);
}

// The item is its own target, with the actions Traywick added to NSStatusItem.
void SetStatusItemTarget(id item)
{
    send<void>(item, sel<"setTarget:">(), item);
    // Each action setter is sent only when the item answers it, so an item without setAction: or
    // setDoubleAction: gets only what it takes.
    if (CocoaBridge::RespondsToSelector(item, CocoaBridge::sel<"setAction:">()))
        send<void>(item, sel<"setAction:">(), CocoaBridge::sel<"KWB_NSStatusItem_Action">());
    if (CocoaBridge::RespondsToSelector(item, CocoaBridge::sel<"setDoubleAction:">()))
        send<void>(item, sel<"setDoubleAction:">(),
                   CocoaBridge::sel<"KWB_NSStatusItem_DoubleAction">());
}

void keep(FrameworkObject object, id item)
{
    if (!item)
        return;
    // statusItemWithLength: hands over no ownership, so the item is retained here, and Close's
    // FreeNSObject balances it.
    CocoaBridge::RetainNSObject(item);
    SetStatusItemTarget(item);
    // Not checked for null: both callers return early on a null object.
    StatusItemData* data = dataOf(object);
    data->release = 1;
    data->handle = item;
}

// Steps every creation member starts with; false when Cocoa is not there.
bool prepareCreation(FrameworkObject object)
{
    // Close comes first, so the earlier item and handlers are dropped before the new handlers go
    // in.
    Close(object);
    ActionEvents::InstallStatusItemHandlers(object, dataOf(object));
    // The handlers are installed even without Cocoa; only the item is skipped then.
    return CocoaBridge::state().cocoaPresent != 0;
}

void CreateMenuWithLength(FrameworkObject object, float length)
{
    if (!object || !prepareCreation(object))
        return;
    ScopedPool pool;
    const id bar = systemStatusBar();
    keep(object, bar ? send(bar, sel<"statusItemWithLength:">(), CGFloat(length)) : nil);
}

void CreateMenu(FrameworkObject object)
{
    // NSVariableStatusItemLength gives an item whose length follows its content.
    CreateMenuWithLength(object, float(NSVariableStatusItemLength));
}

void CreateMenuRight(FrameworkObject object, float length)
{
    if (!object || !prepareCreation(object))
        return;
    // A status bar message that also takes a priority; a bar that does not answer it gets the
    // plain creation instead.
    const SEL prioritySelector = sel<"_statusItemWithLength:withPriority:">();
    bool plainBar = false;
    {
        ScopedPool pool;
        const id bar = systemStatusBar();
        plainBar = !CocoaBridge::RespondsToSelector(bar, prioritySelector);
        if (!plainBar)
            keep(object, send(bar, prioritySelector, CGFloat(length), NSInteger(2147483647)));
    }
    // The fallback runs after the pool closes; CreateMenuWithLength calls prepareCreation again,
    // so the handlers are removed and installed a second time.
    if (plainBar)
        CreateMenuWithLength(object, length);
}

float LengthGet(FrameworkObject object)
{
    const id item = itemOf(object);
    if (!item)
        return 0;
    ScopedPool pool;
    // length returns a CGFloat, so it goes through sendFpret and is then narrowed to float.
    return float(CocoaBridge::sendFpret(item, CocoaBridge::sel<"length">()));
}

void LengthSet(FrameworkObject object, float value)
{
    if (const id item = itemOf(object)) {
        ScopedPool pool;
        send<void>(item, sel<"setLength:">(), CGFloat(value));
    }
}

// Gives the item an image made only when there is an item to take it.
template <auto Make, class... Args> void showImage(id item, SEL setter, Args... args)
{
    // Make's new reference goes to setImage, which sends it, nil included, and then gives it up.
    if (item)
        setImage(item, setter, Make(args...));
}

void SetImageWithData(FrameworkObject object, RuntimeString* imageData)
{
    showImage<ImageMakers::NewImageFromBytes>(itemOf(object), sel<"setImage:">(), imageData);
}

void SetImageWithURL(FrameworkObject object, RuntimeString* imageURL)
{
    showImage<ImageMakers::NewImageFromURLText>(itemOf(object), sel<"setImage:">(), imageURL);
}

void SetImageWithMemoryBlock(FrameworkObject object, FrameworkObject block, int32_t width,
                             int32_t height)
{
    showImage<ImageMakers::NewImageFromRGBA>(itemOf(object), sel<"setImage:">(), block, width,
                                             height);
}

// The alternate image goes only to an item that takes one.
id itemTakingAlternateImage(FrameworkObject object)
{
    const id item = itemOf(object);
    return CocoaBridge::RespondsToSelector(item, CocoaBridge::sel<"setAlternateImage:">()) ? item
                                                                                           : nil;
}

void SetAlternateImageWithMemoryBlock(FrameworkObject object, FrameworkObject block,
                                      int32_t width, int32_t height)
{
    // With no item taking alternate images, showImage builds nothing.
    showImage<ImageMakers::NewImageFromRGBA>(itemTakingAlternateImage(object),
                                             sel<"setAlternateImage:">(), block, width, height);
}

void SetAlternateImageWithURL(FrameworkObject object, RuntimeString* imageURL)
{
    showImage<ImageMakers::NewImageFromURLText>(itemTakingAlternateImage(object),
                                                sel<"setAlternateImage:">(), imageURL);
}

void SetAlternateImageWithData(FrameworkObject object, RuntimeString* imageData)
{
    showImage<ImageMakers::NewImageFromBytes>(itemTakingAlternateImage(object),
                                              sel<"setAlternateImage:">(), imageData);
}

int32_t AvailableGet(FrameworkObject, int32_t)
{
    // Tells whether Cocoa is present; both arguments are ignored, so any object gives the same
    // answer.
    return CocoaBridge::state().cocoaPresent != 0 ? 1 : 0;
}

using PluginRecords::fn;

// Handle and Release are read and written directly at their offsets in each object's
// StatusItemData; Available goes through AvailableGet and has no setter.
PluginPropertyDefinition s_properties[] = {
    {0, "Handle", "Ptr", 0, kPluginFieldAccess, kPluginFieldAccess,
     int32_t(offsetof(StatusItemData, handle)), {}},
    {0, "Release", "Boolean", 0, kPluginFieldAccess, kPluginFieldAccess,
     int32_t(offsetof(StatusItemData, release)), {}},
    {0, "Available", "Boolean", 0, fn(AvailableGet), nullptr, 0, {}},
};

// CreateMenu appears twice, with and without a length, and the Title setter goes through TitleSet
// rather than the generic string setter.
PluginMethodDefinition s_methods[] = {
    {fn(Left), nullptr, "Left as integer", 0},
    {fn(Top), nullptr, "Top as integer", 0},
    {fn(Width), nullptr, "Width as integer", 0},
    {fn(Height), nullptr, "Height as integer", 0},
    {fn(SendActionOn), nullptr, "SendActionOn(mode as integer)", 0},
    {fn(SetAttributedTitle), nullptr, "SetAttributedTitle(rtfdata as string) as boolean", 0},
    {fn(CreateMenu), nullptr, "CreateMenu", 0},
    {fn(CreateMenuWithLength), nullptr, "CreateMenu(length as single)", 0},
    {fn(CreateMenuRight), nullptr, "CreateMenuRight(length as single)", 0},
    {fn(stringMember<itemOf, "title">), fn(TitleSet), "Title as String", 0},
    {fn(LengthGet), fn(LengthSet), "Length as single", 0},
    {fn(stringMember<itemOf, "toolTip">), fn(stringSetterMember<itemOf, "setToolTip:">),
     "ToolTip as String", 0},
    {fn(CocoaMenuKWB::menuMember<itemOf, "menu">),
     fn(CocoaMenuKWB::menuSetterMember<itemOf, "setMenu:">), "Menu as CocoaMenuKWB", 0},
    {fn(booleanMember<itemOf, "isEnabled">), fn(booleanSetterMember<itemOf, "setEnabled:">),
     "Enabled as boolean", 0},
    {fn(SetImageWithData), nullptr, "SetImageWithData(imagedata as string)", 0},
    {fn(SetImageWithURL), nullptr, "SetImageWithURL(imageurl as string)", 0},
    {fn(booleanMember<itemOf, "highlightMode">),
     fn(booleanSetterMember<itemOf, "setHighlightMode:">), "HighlightMode as boolean", 0},
    {fn(SetImageWithMemoryBlock), nullptr,
     "SetImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)", 0},
    {fn(SetAlternateImageWithMemoryBlock), nullptr,
     "SetAlternateImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)",
     0},
    {fn(SetAlternateImageWithURL), nullptr, "SetAlternateImageWithURL(imageurl as string)", 0},
    {fn(SetAlternateImageWithData), nullptr, "SetAlternateImageWithData(imagedata as string)", 0},
    {fn(Close), nullptr, "Close", 0},
};

// actionEventSlot and doubleActionEventSlot read eventSlot by position: Action first, DoubleAction
// second.
PluginEventDefinition s_events[] = {
    {"Action", 0},
    {"DoubleAction", 0},
};

// Close is registered as the destructor, so an item the object retained leaves the status bar when
// the host object goes.
PluginClassDefinition s_definition = PluginRecords::classDefinition(
    "CocoaStatusItemKWB", int32_t(sizeof(StatusItemData)), &Close, s_properties, s_methods,
    &s_events);

} // namespace

PluginClassDefinition* definition()
{
    return &s_definition;
}

StatusItemData* dataOf(FrameworkObject object)
{
    return PluginRecords::instanceData<StatusItemData>(object, s_definition);
}

int32_t actionEventSlot()
{
    return s_events[0].eventSlot;
}

int32_t doubleActionEventSlot()
{
    return s_events[1].eventSlot;
}

} // namespace CocoaStatusItemKWB
