/*
 * A timer that looks up its registered class when constructed and binds every firing to App's
 * UptimeCheck.
 */
#include "UptimeClock.h"

#include "App.h"
#include "ClassTable.h"

namespace brenvik {

UptimeClock::UptimeClock() : fw::Timer(fw::ClassTable::instance().require("UptimeClock"))
{
    Action.bind(this, &UptimeClock::Event_Action);
}

void UptimeClock::Event_Action()
{
    App().UptimeCheck();
}

} // namespace brenvik
