/*
 * Holds the process's single main queue as one deque per priority value, together with the host's
 * wake-up procedure. post marks, retains and appends an event, then calls the wake-up once the
 * queue lock is released; takeAll hands every event to the main thread's dispatch along with its
 * reference. setWakeup checks for waiting events, so posts made before a procedure was set still
 * wake the host.
 */
#include "Events/EventQueue.h"

#include "Events/CarbonEvent.h"

EventQueue& EventQueue::main()
{
    // Never destroyed: other threads may still post while the process ends.
    static auto* queue = new EventQueue;
    return *queue;
}

EventQueue* EventQueue::from(EventQueueRef ref)
{
    EventQueue& queue = main();
    return ref == queue.ref() ? &queue : nullptr;
}

OSStatus EventQueue::post(CarbonEvent& event, EventPriority priority)
{
    if (priority < kEventPriorityLow || priority > kEventPriorityHigh)
        return paramErr;
    // markQueued holds an event in at most one queue slot, so a second post before takeAll fails.
    if (!event.markQueued())
        return eventAlreadyPostedErr;
    event.retain();
    try {
        std::lock_guard lock(m_mutex);
        m_levels[size_t(priority)].push_back(&event);
    } catch (...) {
        event.clearQueued();
        event.release();
        return memFullErr;
    }
    wake();
    return noErr;
}

std::vector<CarbonEvent*> EventQueue::takeAll()
{
    std::vector<CarbonEvent*> events;
    std::lock_guard lock(m_mutex);
    size_t count = 0;
    for (const auto& level : m_levels)
        count += level.size();
    events.reserve(count); // may throw before anything left the queue
    // Priorities index m_levels, so walking from the back yields kEventPriorityHigh first.
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        for (CarbonEvent* event : *level) {
            event->clearQueued();
            events.push_back(event);
        }
        level->clear();
    }
    return events;
}

bool EventQueue::isEmpty()
{
    std::lock_guard lock(m_mutex);
    for (const auto& level : m_levels) {
        if (!level.empty())
            return false;
    }
    return true;
}

void EventQueue::setWakeup(CarbonQueueWakeupProc proc, void* context)
{
    std::lock_guard lock(m_wakeupMutex);
    m_wakeup = proc;
    m_wakeupContext = context;
    if (proc && !isEmpty())
        wake();
}

void EventQueue::wake()
{
    std::lock_guard lock(m_wakeupMutex);
    if (!m_wakeup)
        return;
    try {
        m_wakeup(m_wakeupContext);
    } catch (...) {
        // The wake-up belongs to the host's loop; what it throws stays here.
    }
}
