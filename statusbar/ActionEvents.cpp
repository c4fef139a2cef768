/*
 * Carries Cocoa actions on status items and menu items to the host's plug-in events through Carbon
 * events of class kEventClassTraywick. The action methods build an event that holds a reference
 * (the NSStatusItem itself, or the menu item's owning object along with its ID) and hand it to
 * deliver. The handlers installed on the application target check the event kind, read those
 * parameters and call the implementation stored in the object's event slot. Each status item
 * object installs its own two handlers, which answer only for their own handle. All menu objects
 * share one choice handler, counted in s_choice: the first share installs it and the last share
 * removes it.
 */
#include "ActionEvents.h"

#include "CocoaBridge.h"
#include "CocoaMenuItemKWB.h"
#include "CocoaStatusItemKWB.h"
#include "MenuItemTagRecords.h"
#include "PluginServices.h"

#include <Carbon/Threads.h>

namespace ActionEvents {

namespace {

// Sends on the main thread, at once; posts from any other thread. Takes the event over.
void deliver(EventRef event)
{
    // When GetCurrentThread fails, the thread counts as not the main one, so the event is posted
    // rather than sent. ReleaseEvent drops this function's reference on both paths, so callers
    // must not release the event again.
    const CocoaBridge::State& bridge = CocoaBridge::state();
    ThreadID current = kNoThreadID;
    if (GetCurrentThread(&current) == noErr && current == bridge.savedMainThread)
        SendEventToEventTarget(event, GetApplicationEventTarget());
    else
        PostEventToQueue(bridge.savedMainQueue, event, kEventPriorityLow);
    ReleaseEvent(event);
}

void sendStatusItemEvent(id self, UInt32 kind)
{
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassTraywick, kind, 0, kEventAttributeNone, &event) != noErr)
        return;
    // The value stored is the pointer self, copied from its address. statusItemEvent compares it
    // with data->handle.
    SetEventParameter(event, kParamReference, typePtr, sizeof self, &self);
    deliver(event);
}

bool isEvent(EventRef event, UInt32 kind)
{
    return GetEventClass(event) == kEventClassTraywick && GetEventKind(event) == kind;
}

bool readReference(EventRef event, void*& reference)
{
    reference = nullptr;
    return GetEventParameter(event, kParamReference, typePtr, nullptr, sizeof reference, nullptr,
                             &reference) == noErr &&
           reference;
}

void* eventImplementation(FrameworkObject object, int32_t slot)
{
    auto getEventInstance = PluginServices::service<GetEventInstanceProc>(kServiceGetEventInstance);
    return getEventInstance ? getEventInstance(object, slot) : nullptr;
}

// A status item object's handler: it answers only for the item it owns.
OSStatus statusItemEvent(EventHandlerCallRef next, EventRef event, void* userData, UInt32 kind,
                         int32_t slot)
{
    void* reference = nullptr;
    auto object = static_cast<FrameworkObject>(userData);
    StatusItemData* data = CocoaStatusItemKWB::dataOf(object);
    // Every status item object puts handlers for the same kind on the one application target. A
    // reference that is not this object's handle, or an object without data, passes the event on
    // so that the handler of the object that owns it can answer.
    if (!isEvent(event, kind) || !readReference(event, reference) || !data ||
        reference != static_cast<void*>(data->handle))
        return CallNextEventHandler(next, event);
    // When there is no implementation in the slot, the event still counts as handled and goes no
    // further.
    if (void* raise = eventImplementation(object, slot))
        reinterpret_cast<void (*)(FrameworkObject)>(raise)(object);
    return noErr;
}

} // namespace

void StatusItemActionMethod(id self, SEL, id)
{
    sendStatusItemEvent(self, kEventStatusItemAction);
}

void StatusItemDoubleActionMethod(id self, SEL, id)
{
    sendStatusItemEvent(self, kEventStatusItemDoubleAction);
}

void MenuItemActionMethod(id self, SEL, id)
{
    int32_t itemID = 0;
    FrameworkObject owner = nullptr;
    // No record: the item never got an ID or a Tag. No owner: the object that made the record
    // closed, and no choice may reach it.
    if (!self || !MenuItemTagRecords::readChoice(self, itemID, owner) || !owner)
        return;
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassTraywick, kEventMenuItemChosen, 0, kEventAttributeNone,
                    &event) != noErr)
        return;
    SetEventParameter(event, kParamItemID, typeLongInteger, sizeof itemID, &itemID);
    // The owner travels in the event itself, so MenuItemActionEventHandler needs no user data and
    // one handler can serve every menu object.
    SetEventParameter(event, kParamReference, typePtr, sizeof owner, &owner);
    deliver(event);
}

OSStatus MenuItemActionEventHandler(EventHandlerCallRef next, EventRef event, void*)
{
    int32_t itemID = 0;
    void* reference = nullptr;
    if (!isEvent(event, kEventMenuItemChosen) ||
        GetEventParameter(event, kParamItemID, typeLongInteger, nullptr, sizeof itemID, nullptr,
                          &itemID) != noErr ||
        !readReference(event, reference))
        return CallNextEventHandler(next, event);
    auto owner = static_cast<FrameworkObject>(reference);
    // The implementation takes the owner and the item's ID, which matches the class's event
    // Action(id as integer).
    if (void* raise = eventImplementation(owner, CocoaMenuItemKWB::actionEventSlot()))
        reinterpret_cast<void (*)(FrameworkObject, int32_t)>(raise)(owner, itemID);
    return noErr;
}

OSStatus StatusItemActionEventHandler(EventHandlerCallRef next, EventRef event, void* userData)
{
    return statusItemEvent(next, event, userData, kEventStatusItemAction,
                           CocoaStatusItemKWB::actionEventSlot());
}

OSStatus StatusItemDoubleActionEventHandler(EventHandlerCallRef next, EventRef event,
                                            void* userData)
{
    return statusItemEvent(next, event, userData, kEventStatusItemDoubleAction,
                           CocoaStatusItemKWB::doubleActionEventSlot());
}

namespace {

void install(FrameworkObject object, EventHandlerProcPtr handler, UInt32 kind,
             EventHandlerRef& installed, EventHandlerUPP& procedure)
{
    // Each part is made only when it is missing, so a second call adds nothing. If
    // InstallEventHandler fails, installed stays null and the kept procedure is reused on the next
    // try.
    if (!procedure)
        procedure = NewEventHandlerUPP(handler);
    if (!installed) {
        const EventTypeSpec type{kEventClassTraywick, kind};
        InstallEventHandler(GetApplicationEventTarget(), procedure, 1, &type, object, &installed);
    }
}

// Both fields are reset to null, so a second call, or a call after a failed install, does nothing.
void remove(EventHandlerRef& installed, EventHandlerUPP& procedure)
{
    if (installed)
        RemoveEventHandler(installed);
    installed = nullptr;
    if (procedure)
        DisposeEventHandlerUPP(procedure);
    procedure = nullptr;
}

} // namespace

void InstallStatusItemHandlers(FrameworkObject object, StatusItemData* data)
{
    install(object, StatusItemActionEventHandler, kEventStatusItemAction, data->actionHandler,
            data->actionProc);
    install(object, StatusItemDoubleActionEventHandler, kEventStatusItemDoubleAction,
            data->doubleActionHandler, data->doubleActionProc);
}

void RemoveStatusItemHandlers(StatusItemData* data)
{
    remove(data->actionHandler, data->actionProc);
    remove(data->doubleActionHandler, data->doubleActionProc);
}

namespace
{

// The choice handler reads the owner from the event, never from its user data, so one handler
// serves every menu or item object: it is installed while any of them holds a share and removed
// with the last share. A menu rebuilt every tick then installs and removes nothing. Main thread.
struct SharedChoiceHandler {
    EventHandlerRef handler = nullptr;
    EventHandlerUPP procedure = nullptr;
    size_t holders = 0;
};

// All menu objects share this one state, and it is touched only on the main thread.
SharedChoiceHandler s_choice;

} // namespace

void InstallMenuItemHandler(FrameworkObject, MenuData* data)
{
    // An object that already holds a share returns here, so it is never counted twice.
    if (data->choiceHandler)
        return;
    // The first share installs the handler with null user data, because the owner is read from
    // each event.
    if (s_choice.holders == 0)
        install(nullptr, MenuItemActionEventHandler, kEventMenuItemChosen, s_choice.handler,
                s_choice.procedure);
    // If the install failed, no share is taken and data->choiceHandler stays null, so a later call
    // tries again.
    if (!s_choice.handler)
        return;
    ++s_choice.holders;
    data->choiceHandler = s_choice.handler;
    data->choiceProc = s_choice.procedure;
}

void RemoveMenuItemHandler(MenuData* data)
{
    // An object that holds no share leaves the count alone, so holders always equals the number of
    // objects with choiceHandler set.
    if (!data->choiceHandler)
        return;
    data->choiceHandler = nullptr;
    data->choiceProc = nullptr;
    // For example, with two menus holding shares, the first removal takes holders from 2 to 1 and
    // keeps the handler; the second takes it to 0 and removes it.
    if (--s_choice.holders == 0)
        remove(s_choice.handler, s_choice.procedure);
}

} // namespace ActionEvents
