#pragma once

#include "ClassInfo.h"
#include "Event.h"
#include "Object.h"

#include <cstdint>

namespace fw
{

// The framework's timer (class "Timer"). `Mode` 0 is off, 1 fires once (and then reads 0
// again), 2 fires every `Period` milliseconds. Action is raised on the main thread, between
// other events, and never inside its own handler (a handler that runs a nested event loop is
// not interrupted by its own timer). A released timer never fires again, also when it is
// released inside its own Action. A new timer is off, with a period of 1000 ms.
// Create and use timers on the main thread only.
class Timer : public Object
{
public:
    static constexpr int32_t kModeOff = 0;
    static constexpr int32_t kModeSingle = 1;
    static constexpr int32_t kModeMultiple = 2;

    Timer();

    int32_t Period() const { return m_period; }
    // Periods below 1 ms run as 1 ms. A new period restarts a running timer's countdown.
    void setPeriod(int32_t milliseconds);
    int32_t Mode() const { return m_mode; }
    // Values other than 0, 1 and 2 are ignored.
    void setMode(int32_t mode);
    // Starts the countdown again from a full period (nothing while the timer is off).
    void Reset();

    Event<void()> Action;

    static Object* createForClass(const ClassInfo& cls);

protected:
    explicit Timer(const ClassInfo& cls);
    ~Timer() override;

private:
    friend class TimerDispatcher;
    void start();
    void stop();
    void fire();

    int32_t m_period = 1000;
    int32_t m_mode = kModeOff;
    int m_timerId = 0;
    bool m_firing = false;
};

} // namespace fw
