// Registers this folder's windows with the core: their program classes (declared at start-up
// after the plug-ins) and the openers through which the status menu, the tick and the
// preferences reading reach them.
#include "AboutWin.h"
#include "HowToFreeSpace.h"
#include "InfoWin.h"
#include "ProgramClass.h"
#include "ProgramWindows.h"
#include "Runtime.h"
#include "Varning.h"
#include "Varning2.h"
#include "donatewin.h"
#include "welcomewin.h"

namespace brenvik {

namespace {

constexpr const char* kWindowClasses[] = {
    "Varning", "Varning2", "InfoWin", "HowToFreeSpace", "donatewin", "AboutWin", "welcomewin",
};

void declareWindowClasses()
{
    for (const char* name : kWindowClasses) {
        const fw::Result<const fw::ClassInfo*> declared = fw::declareProgramClass({name, "Window", {}, nullptr});
        if (!declared)
            fw::Runtime::warn(declared.error().message);
    }
}

[[maybe_unused]] const bool registered = [] {
    ProgramWindows::addClassDeclarer(&declareWindowClasses);
    WindowOpeners& open = ProgramWindows::openers();
    open.showVarning = [] { Varning()->Show(); };
    open.openVarning2 = [] { fw::createWindow<class Varning2>()->Show(); };
    open.showVolymInfo = [](int32_t volume) { InfoWin()->VolymInfo(volume); };
    open.showAboutWin = [] { AboutWin()->Show(); };
    open.showDonatewin = [] { donatewin()->Show(); };
    open.showWelcomewin = [] { welcomewin()->Show(); };
    return true;
}();

} // namespace

} // namespace brenvik
