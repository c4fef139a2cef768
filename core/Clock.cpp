/*
 * Each timer firing runs one App tick; the "Clock" class must be declared first.
 */
#include "Clock.h"

#include "App.h"
#include "ClassTable.h"

namespace brenvik {

Clock::Clock() : fw::Timer(fw::ClassTable::instance().require("Clock"))
{
    Action.bind(this, &Clock::Event_Action);
}

void Clock::Event_Action()
{
    App().tempUpdate();
}

} // namespace brenvik
