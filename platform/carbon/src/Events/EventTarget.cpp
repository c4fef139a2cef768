/*
 * Keeps the application target's handlers as shared records, newest at the front. install builds a
 * record outside the lock and inserts it at the front. handlersFor copies the matching records
 * under the lock for a dispatch, and remove sets a record's flag before erasing it, so a dispatch
 * still holding the record skips it. A handler reference is its record's address.
 */
#include "Events/EventTarget.h"

#include <algorithm>

bool HandlerRecord::handles(UInt32 eventClass, UInt32 kind) const
{
    // Only exact pairs of class and kind match; there is no wildcard kind.
    return std::any_of(types.begin(), types.end(), [&](const EventTypeSpec& type) {
        return type.eventClass == eventClass && type.eventKind == kind;
    });
}

EventTarget& EventTarget::application()
{
    // Never destroyed: handlers may be removed by static destructors of other libraries.
    static auto* target = new EventTarget;
    return *target;
}

EventTarget* EventTarget::from(EventTargetRef ref)
{
    EventTarget& app = application();
    return ref == app.ref() ? &app : nullptr;
}

OSStatus EventTarget::install(EventHandlerUPP proc, ItemCount typeCount, const EventTypeSpec* types,
                              void* userData, EventHandlerRef* outRef)
{
    // A type count of 0 is allowed, and such a handler matches no event.
    if (!proc || (typeCount > 0 && !types))
        return paramErr;
    try {
        auto record = std::make_shared<HandlerRecord>();
        record->proc = proc;
        record->userData = userData;
        record->types.assign(types, types + typeCount);
        std::lock_guard lock(m_mutex);
        m_handlers.insert(m_handlers.begin(), record);
        if (outRef)
            *outRef = reinterpret_cast<EventHandlerRef>(record.get());
        return noErr;
    } catch (...) {
        return memFullErr;
    }
}

OSStatus EventTarget::remove(EventHandlerRef ref)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_handlers.begin(), m_handlers.end(), [&](const auto& record) {
        return reinterpret_cast<EventHandlerRef>(record.get()) == ref;
    });
    if (it == m_handlers.end())
        return paramErr;
    (*it)->removed = true;
    m_handlers.erase(it);
    return noErr;
}

HandlerList EventTarget::handlersFor(UInt32 eventClass, UInt32 kind) const
{
    HandlerList matching;
    std::lock_guard lock(m_mutex);
    for (const auto& record : m_handlers) {
        if (record->handles(eventClass, kind))
            matching.push_back(record);
    }
    return matching;
}
