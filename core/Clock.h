#pragma once

#include "Timer.h"

namespace brenvik {

// The monitoring timer: every firing runs one tick (App.tempUpdate). App.ClockCount is its
// only object. Main thread.
class Clock : public fw::Timer {
public:
    Clock();
    void Event_Action();

protected:
    ~Clock() override = default;
};

} // namespace brenvik
