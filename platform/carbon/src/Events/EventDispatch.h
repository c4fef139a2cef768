#pragma once

#include "Events/EventTarget.h"

// One run of an event through the handlers that were installed for it when it was sent. The
// handlers run outside every lock; each runs at most once, also through CallNextEventHandler.
class EventDispatch
{
public:
    EventDispatch(EventRef event, HandlerList handlers);
    EventDispatch(const EventDispatch&) = delete;
    EventDispatch& operator=(const EventDispatch&) = delete;

    OSStatus run();
    // paramErr unless callRef is a dispatch running on this thread.
    static OSStatus callNext(EventHandlerCallRef callRef, EventRef event);

private:
    EventHandlerCallRef callRef() { return reinterpret_cast<EventHandlerCallRef>(this); }
    // Calls the remaining handlers until one does not answer eventNotHandledErr.
    OSStatus continueWith(EventRef event);
    OSStatus call(HandlerRecord& handler, EventRef event);

    EventRef m_event;
    HandlerList m_handlers;
    size_t m_next = 0;
};
