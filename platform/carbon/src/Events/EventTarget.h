#pragma once

#include <Carbon/CarbonEvents.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// One installed handler. A dispatch keeps it alive while it may still call it; `removed`
// stops calls once RemoveEventHandler has run.
struct HandlerRecord {
    EventHandlerUPP proc = nullptr;
    void* userData = nullptr;
    std::vector<EventTypeSpec> types;
    std::atomic<bool> removed{false};

    bool handles(UInt32 eventClass, UInt32 kind) const;
};

using HandlerList = std::vector<std::shared_ptr<HandlerRecord>>;

// An event target and its handlers, newest first. There is one: the application target.
class EventTarget
{
public:
    static EventTarget& application();
    static EventTarget* from(EventTargetRef ref);
    EventTargetRef ref() { return reinterpret_cast<EventTargetRef>(this); }

    OSStatus install(EventHandlerUPP proc, ItemCount typeCount, const EventTypeSpec* types,
                     void* userData, EventHandlerRef* outRef);
    // paramErr for a reference that is not installed here; never reads through it.
    OSStatus remove(EventHandlerRef ref);
    // The handlers for that class and kind, newest first, at this moment.
    HandlerList handlersFor(UInt32 eventClass, UInt32 kind) const;

private:
    mutable std::mutex m_mutex;
    HandlerList m_handlers;
};
