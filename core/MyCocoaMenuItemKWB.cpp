#include "MyCocoaMenuItemKWB.h"

#include "ClassTable.h"
#include "StatusMenu.h"

namespace brenvik {

MyCocoaMenuItemKWB::MyCocoaMenuItemKWB()
    : CocoaMenuItemKWB(fw::ClassTable::instance().require("MyCocoaMenuItemKWB"))
{
}

void MyCocoaMenuItemKWB::Event_Action(int32_t id)
{
    StatusMenu::dispatch(id);
}

} // namespace brenvik
