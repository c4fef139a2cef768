// The main event queue: priorities, ownership, and delivery on the main thread through the
// framework loop's hooks.
#include <Carbon/CarbonEventLoopHost.h>
#include <Carbon/CarbonEvents.h>
#include <Carbon/Threads.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Every event the tests make uses this class, and each handler installed here is registered only
// for it.
constexpr OSType kQueueClass = fourCC("qUeU");

// One record for each handler call: the event's kind, the thread that ran the handler, and its
// "valu" parameter.
struct Delivery {
    UInt32 kind;
    ThreadID thread;
    SInt32 value;
};

// Appends one Delivery to the vector passed as userData; it reads the current thread for each call
// so tests can check where delivery happened.
OSStatus recordDelivery(EventHandlerCallRef, EventRef event, void* userData)
{
    ThreadID thread = kNoThreadID;
    GetCurrentThread(&thread);
    SInt32 value = -1;
    GetEventParameter(event, fourCC("valu"), typeLongInteger, nullptr, 4, nullptr, &value);
    static_cast<std::vector<Delivery>*>(userData)->push_back({GetEventKind(event), thread, value});
    return noErr;
}

// Counts wake-ups and remembers the thread of the last one.
struct Wakeups {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    ThreadID lastThread = kNoThreadID;

    // A plain function with a context pointer, so it can be handed to CarbonSetMainQueueWakeup; it
    // counts under the lock and wakes any waitFor.
    static void wake(void* context)
    {
        auto* self = static_cast<Wakeups*>(context);
        std::lock_guard lock(self->mutex);
        ++self->count;
        GetCurrentThread(&self->lastThread);
        self->changed.notify_all();
    }

    // Returns false if the count has not reached expected within 10 seconds, so a missing wake-up
    // fails the test instead of hanging it.
    bool waitFor(int expected)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return count >= expected; });
    }
};

// The caller owns the returned event and must release it; value is stored as a 4-byte long under
// "valu".
EventRef makeEvent(UInt32 kind, SInt32 value = 0)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, kQueueClass, kind, 0, kEventAttributeNone, &event);
    SetEventParameter(event, fourCC("valu"), typeLongInteger, 4, &value);
    return event;
}

class EventQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        // Kinds 1 to 3 are recorded into m_deliveries; kind 9, used by the repost test, is not.
        const EventTypeSpec types[] = {{kQueueClass, 1}, {kQueueClass, 2}, {kQueueClass, 3}};
        ASSERT_EQ(InstallApplicationEventHandler(recordDelivery, GetEventTypeCount(types), types,
                                                 &m_deliveries, &m_handler),
                  noErr);
    }

    void TearDown() override
    {
        // The wake-up is removed first because a test's Wakeups is a local that no longer exists;
        // the dispatch then drains leftover events while the handler is still installed.
        CarbonSetMainQueueWakeup(nullptr, nullptr);
        CarbonDispatchMainQueue();
        RemoveEventHandler(m_handler);
    }

    // Posts and gives the event up, as the action methods do.
    OSStatus post(UInt32 kind, EventPriority priority, SInt32 value = 0)
    {
        EventRef event = makeEvent(kind, value);
        const OSStatus status = PostEventToQueue(GetMainEventQueue(), event, priority);
        // Safe to release at once because a queued event holds its own reference, as the second
        // test checks.
        ReleaseEvent(event);
        return status;
    }

    std::vector<Delivery> m_deliveries;
    EventHandlerRef m_handler = nullptr;
};

TEST_F(EventQueue, HighestPriorityFirstAndFifoWithinAPriority)
{
    ASSERT_EQ(post(1, kEventPriorityLow, 1), noErr);
    ASSERT_EQ(post(1, kEventPriorityHigh, 2), noErr);
    ASSERT_EQ(post(1, kEventPriorityStandard, 3), noErr);
    ASSERT_EQ(post(1, kEventPriorityLow, 4), noErr);
    ASSERT_EQ(post(1, kEventPriorityHigh, 5), noErr);
    EXPECT_TRUE(m_deliveries.empty()) << "posting delivers nothing by itself";
    CarbonDispatchMainQueue();
    std::vector<SInt32> order;
    for (const Delivery& d : m_deliveries)
        order.push_back(d.value);
    // High (2, 5) comes before standard (3), then low (1, 4), with each priority kept in posting
    // order.
    EXPECT_EQ(order, (std::vector<SInt32>{2, 5, 3, 1, 4}));
    m_deliveries.clear();
    CarbonDispatchMainQueue();
    EXPECT_TRUE(m_deliveries.empty()) << "each event is delivered once";
}

TEST_F(EventQueue, AQueuedEventIsHeldAndCannotBePostedOrChangedTwice)
{
    EventRef event = makeEvent(1);
    ASSERT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityLow), noErr);
    // Two references: the caller's and the queue's.
    EXPECT_EQ(GetEventRetainCount(event), 2u) << "the queue keeps its own reference";
    // While queued the event can be neither posted again, even at another priority, nor changed.
    EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityHigh),
              eventAlreadyPostedErr);
    const SInt32 value = 3;
    EXPECT_EQ(SetEventParameter(event, fourCC("valu"), typeLongInteger, 4, &value),
              eventAlreadyPostedErr);
    CarbonDispatchMainQueue();
    // Delivery drops the queue's reference, leaving only the caller's.
    EXPECT_EQ(GetEventRetainCount(event), 1u) << "released after delivery";
    EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityLow), noErr)
        << "delivered events may be posted again";
    ReleaseEvent(event);
    CarbonDispatchMainQueue();
    EXPECT_EQ(m_deliveries.size(), 2u);
}

TEST_F(EventQueue, BadPostsAreRefused)
{
    EventRef event = makeEvent(1);
    // Priorities 3 and -1 lie outside the accepted ones, and a null queue or event is refused the
    // same way.
    EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, 3), paramErr);
    EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, -1), paramErr);
    EXPECT_EQ(PostEventToQueue(nullptr, event, kEventPriorityLow), paramErr);
    EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), nullptr, kEventPriorityLow), paramErr);
    ReleaseEvent(event);
}

TEST_F(EventQueue, AnEventPostedOnAnotherThreadIsDeliveredOnTheMainThread)
{
    Wakeups wakeups;
    CarbonSetMainQueueWakeup(Wakeups::wake, &wakeups);
    ThreadID poster = kNoThreadID;
    // The post runs on a second thread; join ensures it has finished before waiting for the
    // wake-up.
    std::thread([&] {
        GetCurrentThread(&poster);
        EXPECT_EQ(post(2, kEventPriorityLow, 42), noErr);
    }).join();

    ASSERT_TRUE(wakeups.waitFor(1));
    EXPECT_EQ(wakeups.lastThread, poster) << "the wake-up runs on the posting thread";
    // The poster differs from the application thread, so the thread check at the end tells the two
    // apart.
    EXPECT_NE(poster, ThreadID(kApplicationThreadID));
    EXPECT_TRUE(m_deliveries.empty()) << "nothing runs before the loop dispatches";

    CarbonDispatchMainQueue();
    ASSERT_EQ(m_deliveries.size(), 1u);
    EXPECT_EQ(m_deliveries[0].kind, 2u);
    EXPECT_EQ(m_deliveries[0].value, 42);
    EXPECT_EQ(m_deliveries[0].thread, ThreadID(kApplicationThreadID));
}

TEST_F(EventQueue, DispatchOffTheMainThreadDoesNothing)
{
    ASSERT_EQ(post(3, kEventPriorityStandard), noErr);
    // A dispatch on another thread leaves the event queued; the main thread's dispatch then
    // delivers it.
    std::thread([] { CarbonDispatchMainQueue(); }).join();
    EXPECT_TRUE(m_deliveries.empty());
    CarbonDispatchMainQueue();
    EXPECT_EQ(m_deliveries.size(), 1u);
}

TEST_F(EventQueue, InstallingAWakeupWhileEventsWaitCallsItAtOnce)
{
    ASSERT_EQ(post(1, kEventPriorityLow), noErr);
    Wakeups wakeups;
    CarbonSetMainQueueWakeup(Wakeups::wake, &wakeups);
    // One event already waits, so installing the wake-up calls it before any new post; TearDown
    // drains the events left queued.
    EXPECT_EQ(wakeups.count, 1);
    ASSERT_EQ(post(1, kEventPriorityLow), noErr);
    EXPECT_EQ(wakeups.count, 2) << "one wake-up per post";
    CarbonSetMainQueueWakeup(nullptr, nullptr);
    ASSERT_EQ(post(1, kEventPriorityLow), noErr);
    EXPECT_EQ(wakeups.count, 2) << "a removed wake-up is not called again";
}

// A handler that posts: its event waits for the next dispatch instead of running at once.
OSStatus repost(EventHandlerCallRef, EventRef event, void* userData)
{
    // Counts its calls and posts the same kind again; since that event waits for the next
    // dispatch, one dispatch never loops.
    ++*static_cast<int*>(userData);
    EventRef next = makeEvent(GetEventKind(event));
    PostEventToQueue(GetMainEventQueue(), next, kEventPriorityLow);
    ReleaseEvent(next);
    return noErr;
}

TEST_F(EventQueue, EventsPostedDuringADispatchWaitForTheNextOne)
{
    int calls = 0;
    const EventTypeSpec type = {kQueueClass, 9};
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallApplicationEventHandler(repost, 1, &type, &calls, &handler), noErr);
    EventRef first = makeEvent(9);
    PostEventToQueue(GetMainEventQueue(), first, kEventPriorityLow);
    ReleaseEvent(first);
    CarbonDispatchMainQueue();
    EXPECT_EQ(calls, 1);
    CarbonDispatchMainQueue();
    EXPECT_EQ(calls, 2);
    // Removed before TearDown's dispatch, so the last reposted event finds no handler and is not
    // posted again.
    RemoveEventHandler(handler);
}

} // namespace
