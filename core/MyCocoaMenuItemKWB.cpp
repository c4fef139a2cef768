#include "MyCocoaMenuItemKWB.h"

#include "ClassTable.h"
#include "StatusMenu.h"

namespace brenvik {

namespace {

// Looked up once: a class stays in the table for the life of the process, and every tick makes
// a dozen items of it.
const fw::ClassInfo& itemClass()
{
    static const fw::ClassInfo& cls = fw::ClassTable::instance().require("MyCocoaMenuItemKWB");
    return cls;
}

} // namespace

MyCocoaMenuItemKWB::MyCocoaMenuItemKWB() : CocoaMenuItemKWB(itemClass()) {}

void MyCocoaMenuItemKWB::Event_Action(int32_t id)
{
    StatusMenu::dispatch(id);
}

} // namespace brenvik
