/*
 * Checks that a MainQueuePump lets events posted to the main event queue from another thread reach
 * an installed application handler. They must arrive on the main thread, in posting order, and
 * only once the Qt event loop turns. Each event carries its sequence number as a parameter, and
 * the handler appends it to a shared Deliveries record.
 */
#include "MainQueuePump.h"
#include "GuiSession.h"

#include <Carbon/CarbonEventLoopHost.h>
#include <Carbon/CarbonEvents.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

namespace
{

// Four-character codes for the event class and parameter; they only need to match between post and
// the handler.
constexpr OSType kTestClass = fourCC("test");
constexpr EventParamName kNumber = fourCC("numb");

struct Deliveries {
    std::vector<int> order;
    bool allOnMainThread = true;
};

OSStatus recordDelivery(EventHandlerCallRef, EventRef event, void* userData)
{
    auto* deliveries = static_cast<Deliveries*>(userData);
    int32_t number = -1;
    // If the parameter is missing, number stays -1 and the order check fails.
    GetEventParameter(event, kNumber, typeSInt32, nullptr, sizeof number, nullptr, &number);
    deliveries->order.push_back(number);
    // The application object's thread is the main thread.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        deliveries->allOnMainThread = false;
    return noErr;
}

void post(int32_t number)
{
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kTestClass, 1, 0, kEventAttributeNone, &event), noErr);
    SetEventParameter(event, kNumber, typeSInt32, sizeof number, &number);
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
}

} // namespace

TEST(MainQueuePump, EventsPostedFromAnotherThreadRunOnTheMainThreadInOrder)
{
    fw::GuiSession::ensure();
    Deliveries deliveries;
    const EventTypeSpec eventType = {kTestClass, 1};
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallApplicationEventHandler(&recordDelivery, 1, &eventType, &deliveries, &handler),
              noErr);
    {
        // The pump lives only in this scope, so all 50 deliveries must happen before it is
        // destroyed and before the handler is removed.
        fw::MainQueuePump pump;
        std::thread poster([] {
            for (int32_t i = 0; i < 50; ++i)
                post(i);
        });
        poster.join();
        // The test thread has not yet returned to the event loop, so the posted events are still
        // queued.
        EXPECT_TRUE(deliveries.order.empty()) << "nothing runs until the main loop turns";
        // qWaitFor runs the Qt event loop for up to 5000 ms, which lets the pump deliver the
        // queued events.
        ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.order.size() == 50; }, 5000));
    }
    RemoveEventHandler(handler);
    EXPECT_TRUE(deliveries.allOnMainThread);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(deliveries.order[static_cast<size_t>(i)], i);
}
