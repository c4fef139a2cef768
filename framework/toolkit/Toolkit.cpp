/*
 * Registers a factory for each control kind in the class table, by name, and then installs the
 * window port service, all within a single static initialisation that runs once.
 */
#include "Toolkit.h"

#include "BevelButton.h"
#include "Canvas.h"
#include "CheckBox.h"
#include "ClassTable.h"
#include "DisclosureTriangle.h"
#include "EditField.h"
#include "Line.h"
#include "Listbox.h"
#include "PushButton.h"
#include "Rectangle.h"
#include "Separator.h"
#include "StaticText.h"
#include "Runtime.h"
#include "TabPanel.h"
#include "WindowPortService.h"

#include <iterator>

namespace fw {

namespace {

// The factory stored for each kind: it passes the class info to T's constructor.
template <class T> Object* make(const ClassInfo& cls)
{
    return new T(cls);
}

struct KindRow {
    const char* name;
    ClassFactory factory;
};

// One row per control kind of the toolkit.
constexpr KindRow kKinds[] = {
    {"StaticText", &make<StaticText>},
    {"PushButton", &make<PushButton>},
    {"BevelButton", &make<BevelButton>},
    {"CheckBox", &make<CheckBox>},
    {"EditField", &make<EditField>},
    {"TabPanel", &make<TabPanel>},
    {"Listbox", &make<Listbox>},
    {"Canvas", &make<Canvas>},
    {"DisclosureTriangle", &make<DisclosureTriangle>},
    {"Rectangle", &make<Rectangle>},
    {"Line", &make<Line>},
    {"Separator", &make<Separator>},
};

} // namespace

void installToolkitClasses()
{
    // A function-local static runs its initialiser once, so repeated calls skip the loop.
    static const bool installed = [] {
        for (const KindRow& row : kKinds) {
            // A kind that is refused is reported, and the loop goes on with the rest.
            if (RuntimeError error = ClassTable::instance().setFactory(row.name, row.factory))
                Runtime::warn(error.message);
        }
        // Installed after the factories.
        WindowPortService::install();
        return true;
    }();
    (void)installed;
}

} // namespace fw
