/*
 * Runs one event through a fixed handler list with a shared cursor, and keeps a per-thread stack
 * of running dispatches so that CallNextEventHandler can find a dispatch by its call reference,
 * which is the object's address. Because m_next advances before each call, with handlers A, B and
 * C where A calls the next handler, B runs, then C if B answers eventNotHandledErr; when A
 * returns, the outer loop finds m_next at 3 and stops.
 */
#include "Events/EventDispatch.h"

#include <algorithm>

namespace
{

// The dispatches running on this thread, innermost last.
thread_local std::vector<EventDispatch*> runningDispatches;

} // namespace

EventDispatch::EventDispatch(EventRef event, HandlerList handlers)
    : m_event(event), m_handlers(std::move(handlers))
{
}

OSStatus EventDispatch::run()
{
    try {
        runningDispatches.push_back(this);
    } catch (...) {
        return memFullErr;
    }
    const OSStatus result = continueWith(m_event);
    runningDispatches.pop_back();
    return result;
}

OSStatus EventDispatch::callNext(EventHandlerCallRef callRef, EventRef event)
{
    const auto it = std::find_if(runningDispatches.begin(), runningDispatches.end(),
                                 [&](EventDispatch* d) { return d->callRef() == callRef; });
    // A callRef from another thread, or from a dispatch that has finished, is not in this stack.
    if (it == runningDispatches.end() || !event)
        return paramErr;
    return (*it)->continueWith(event);
}

OSStatus EventDispatch::continueWith(EventRef event)
{
    while (m_next < m_handlers.size()) {
        HandlerRecord& handler = *m_handlers[m_next++];
        if (handler.removed)
            continue;
        const OSStatus result = call(handler, event);
        if (result != eventNotHandledErr)
            return result;
    }
    return eventNotHandledErr;
}

OSStatus EventDispatch::call(HandlerRecord& handler, EventRef event)
{
    try {
        return handler.proc(callRef(), event, handler.userData);
    } catch (...) {
        // A handler is a C procedure: nothing it throws may travel further.
        return eventInternalErr;
    }
}
