#pragma once

#include <Carbon/CarbonEventLoopHost.h>
#include <Carbon/CarbonEvents.h>

#include <array>
#include <deque>
#include <mutex>
#include <vector>

class CarbonEvent;

// The main event queue: one FIFO per priority, filled from any thread, drained on the main
// thread. The wake-up procedure is called after each post, outside the queue's lock.
class EventQueue
{
public:
    static EventQueue& main();
    static EventQueue* from(EventQueueRef ref);
    EventQueueRef ref() { return reinterpret_cast<EventQueueRef>(this); }

    OSStatus post(CarbonEvent& event, EventPriority priority);
    // Every queued event, highest priority first, FIFO within a priority; the caller takes
    // over the queue's references.
    std::vector<CarbonEvent*> takeAll();
    void setWakeup(CarbonQueueWakeupProc proc, void* context);

private:
    void wake();
    bool isEmpty();

    std::mutex m_mutex;
    std::array<std::deque<CarbonEvent*>, kEventPriorityHigh + 1> m_levels;
    // Held while the wake-up runs, so that after setWakeup returns the old one never runs.
    // Recursive: a wake-up may post or set the wake-up itself.
    std::recursive_mutex m_wakeupMutex;
    CarbonQueueWakeupProc m_wakeup = nullptr;
    void* m_wakeupContext = nullptr;
};
