// The Carbon Event Manager's C interface, and the main queue's hooks for the framework loop.
#include <Carbon/CarbonEventLoopHost.h>
#include <Carbon/CarbonEvents.h>

#include "Events/CarbonEvent.h"
#include "Events/EventDispatch.h"
#include "Events/EventQueue.h"
#include "Events/EventTarget.h"
#include "Threads/ThreadIdentity.h"

#include <new>

extern "C" {

OSStatus CreateEvent(CFAllocatorRef, UInt32 inClassID, UInt32 inKind, EventTime, EventAttributes,
                     EventRef* outEvent)
{
    // The allocator, time and attributes are ignored; the new event starts with one reference
    // owned by the caller, and *outEvent is null when allocation fails.
    if (!outEvent)
        return paramErr;
    auto* event = new (std::nothrow) CarbonEvent(inClassID, inKind);
    *outEvent = event ? event->ref() : nullptr;
    return event ? noErr : memFullErr;
}

EventRef RetainEvent(EventRef inEvent)
{
    // A null event is ignored here, and the accessors below answer 0 for it.
    if (inEvent)
        CarbonEvent::from(inEvent)->retain();
    return inEvent;
}

void ReleaseEvent(EventRef inEvent)
{
    if (inEvent)
        CarbonEvent::from(inEvent)->release();
}

ItemCount GetEventRetainCount(EventRef inEvent)
{
    return inEvent ? CarbonEvent::from(inEvent)->retainCount() : 0;
}

UInt32 GetEventClass(EventRef inEvent)
{
    return inEvent ? CarbonEvent::from(inEvent)->eventClass() : 0;
}

UInt32 GetEventKind(EventRef inEvent)
{
    return inEvent ? CarbonEvent::from(inEvent)->kind() : 0;
}

OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType,
                           ByteCount inSize, const void* inPtr)
{
    if (!inEvent)
        return paramErr;
    return CarbonEvent::from(inEvent)->setParameter(inName, inType, inSize, inPtr);
}

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize,
                           ByteCount* outActualSize, void* outData)
{
    if (!inEvent)
        return paramErr;
    return CarbonEvent::from(inEvent)->getParameter(inName, inDesiredType, outActualType,
                                                    inBufferSize, outActualSize, outData);
}

EventTargetRef GetApplicationEventTarget(void)
{
    return EventTarget::application().ref();
}

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine)
{
    // A handler UPP is the procedure pointer itself, so disposing of it does nothing.
    return userRoutine;
}

void DisposeEventHandlerUPP(EventHandlerUPP) {}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler,
                             ItemCount inNumTypes, const EventTypeSpec* inList, void* inUserData,
                             EventHandlerRef* outRef)
{
    // Only the application target is recognised; any other reference gives paramErr.
    EventTarget* target = EventTarget::from(inTarget);
    if (!target)
        return paramErr;
    return target->install(inHandler, inNumTypes, inList, inUserData, outRef);
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef)
{
    // Removal always searches the application target, the only one there is.
    return EventTarget::application().remove(inHandlerRef);
}

OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    return EventDispatch::callNext(inCallRef, inEvent);
}

OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget)
{
    EventTarget* target = EventTarget::from(inTarget);
    if (!target || !inEvent)
        return paramErr;
    try {
        const CarbonEvent* event = CarbonEvent::from(inEvent);
        // The matching handlers are taken now, so one installed during the dispatch does not run,
        // while one removed during it is skipped through its flag.
        EventDispatch dispatch(inEvent, target->handlersFor(event->eventClass(), event->kind()));
        return dispatch.run();
    } catch (...) {
        return memFullErr;
    }
}

EventQueueRef GetMainEventQueue(void)
{
    return EventQueue::main().ref();
}

OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority)
{
    EventQueue* queue = EventQueue::from(inQueue);
    if (!queue || !inEvent)
        return paramErr;
    // Only the main queue is recognised; posting an event that is still queued gives
    // eventAlreadyPostedErr.
    return queue->post(*CarbonEvent::from(inEvent), inPriority);
}

void CarbonSetMainQueueWakeup(CarbonQueueWakeupProc proc, void* context)
{
    EventQueue::main().setWakeup(proc, context);
}

void CarbonDispatchMainQueue(void)
{
    // Events are sent only from the main thread; a call from any other thread leaves them queued.
    if (!ThreadIdentity::isMainThread())
        return;
    std::vector<CarbonEvent*> events;
    try {
        events = EventQueue::main().takeAll();
    } catch (...) {
        return; // out of memory: the events stay queued for the next call
    }
    // takeAll already cleared each event's queued flag, so a handler may post the same event
    // again, and it then waits for the next call like any event posted during this loop.
    for (CarbonEvent* event : events) {
        SendEventToEventTarget(event->ref(), GetApplicationEventTarget());
        // Drops the reference the queue took in post; the send's result is not reported anywhere.
        event->release();
    }
}

} // extern "C"
