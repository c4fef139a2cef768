#pragma once

#include "plugins/CocoaMenuItemKWB.h"

#include <cstdint>

namespace brenvik {

// Every item of the status menu, separators included. Traywick raises Action(id) on the
// object that gave the item its ID, on the main thread; the framework refuses the event once
// the object is gone.
class MyCocoaMenuItemKWB : public CocoaMenuItemKWB {
public:
    static constexpr const char* kActionEvent = "Action(id as integer)";

    MyCocoaMenuItemKWB();
    void Event_Action(int32_t id);

protected:
    ~MyCocoaMenuItemKWB() override = default;
};

} // namespace brenvik
