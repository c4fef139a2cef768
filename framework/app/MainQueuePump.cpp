/*
 * Carries Carbon main-queue wakeups onto the Qt event loop. wake is registered as the wakeup
 * callback and queues one call of deliver, and deliver drains the queue on the main thread. The
 * flag shared by both merges posts that arrive before a delivery runs.
 */
#include "MainQueuePump.h"

#include <Carbon/CarbonEventLoopHost.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

namespace fw
{

namespace
{

std::atomic<bool> g_deliveryQueued{false};

} // namespace

MainQueuePump::MainQueuePump()
{
    g_deliveryQueued = false;
    CarbonSetMainQueueWakeup(&MainQueuePump::wake, nullptr);
}

MainQueuePump::~MainQueuePump()
{
    CarbonSetMainQueueWakeup(nullptr, nullptr);
}

void MainQueuePump::wake(void*)
{
    if (g_deliveryQueued.exchange(true))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    // With no application, or when queueing fails, the flag drops so the next post can try again.
    if (!app || !QMetaObject::invokeMethod(app, &MainQueuePump::deliver, Qt::QueuedConnection))
        g_deliveryQueued = false;
}

void MainQueuePump::deliver()
{
    // Cleared first: a post during the delivery queues the next one.
    g_deliveryQueued = false;
    try {
        CarbonDispatchMainQueue();
    } catch (...) {
        std::fputs("Brenvik: an exception left a Carbon event handler\n", stderr);
    }
}

} // namespace fw
