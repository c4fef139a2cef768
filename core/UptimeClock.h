#pragma once

#include "Timer.h"

namespace brenvik {

// The uptime timer: every firing refreshes the uptime item (App.UptimeCheck). Main thread.
class UptimeClock : public fw::Timer {
public:
    UptimeClock();
    void Event_Action();

protected:
    ~UptimeClock() override = default;
};

} // namespace brenvik
