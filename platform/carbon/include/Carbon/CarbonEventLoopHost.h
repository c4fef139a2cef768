/*
 * How the framework's event loop drains the Carbon main event queue.
 *
 * The wake-up procedure runs on the posting thread, after the event is in the queue and
 * outside the queue's lock; it must only arrange for CarbonDispatchMainQueue to run soon on the
 * main thread. Installing a procedure while events wait calls it once at once. NULL removes
 * it; once CarbonSetMainQueueWakeup returns, the previous procedure is not running and never
 * runs again.
 *
 * CarbonDispatchMainQueue delivers the events that are queued when it starts; events posted by
 * their handlers wait for the next call (and wake it). Called off the process's main thread it
 * does nothing.
 */
#ifndef BRENVIK_CARBON_CARBONEVENTLOOPHOST_H
#define BRENVIK_CARBON_CARBONEVENTLOOPHOST_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*CarbonQueueWakeupProc)(void* context);
void CarbonSetMainQueueWakeup(CarbonQueueWakeupProc proc, void* context); /* called from the
     posting thread after each post to the main queue */
void CarbonDispatchMainQueue(void); /* main thread: sends every queued event to the
     application target, in order, then releases it */

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_CARBONEVENTLOOPHOST_H */
