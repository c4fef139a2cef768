#pragma once

namespace fw
{

// Drains the Carbon main event queue on the Qt event loop: while it lives, every post to the
// main queue, from any thread, queues one delivery (CarbonDispatchMainQueue) onto the main
// thread; posts that come while a delivery waits share it. Make it on the main thread after
// the QApplication, and let it go before the QApplication; threads that post should have
// stopped by then.
class MainQueuePump
{
public:
    MainQueuePump();
    ~MainQueuePump();
    MainQueuePump(const MainQueuePump&) = delete;
    MainQueuePump& operator=(const MainQueuePump&) = delete;

private:
    static void wake(void* context); // the posting thread
    static void deliver();           // the main thread
};

} // namespace fw
