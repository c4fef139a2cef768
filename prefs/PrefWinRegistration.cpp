// Makes the preferences window part of the program: its class for the runtime, and the opener
// that the status menu's "Preferences" entry uses.
#include "PrefWin.h"

#include "ProgramClass.h"
#include "ProgramWindows.h"
#include "Runtime.h"

namespace brenvik {

namespace {

void declarePrefWinClass()
{
    const fw::Result<const fw::ClassInfo*> declared =
        fw::declareProgramClass({.name = PrefWin::kClassName, .superclass = "Window", .events = {}, .factory = nullptr});
    if (!declared)
        fw::Runtime::warn("prefs: " + declared.error().message);
}

[[maybe_unused]] const bool registered = [] {
    ProgramWindows::addClassDeclarer(&declarePrefWinClass);
    ProgramWindows::openers().showPrefWin = [] { PrefWin()->Show(); };
    return true;
}();

} // namespace

} // namespace brenvik
