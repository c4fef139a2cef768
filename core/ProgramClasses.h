#pragma once

#include "RuntimeError.h"

#include <string>
#include <vector>

namespace brenvik {

// The program's classes in the runtime's class table. Declared at start-up after the plug-ins
// registered theirs: App (of Application), Clock and UptimeClock (of Timer), then
// MyCocoaMenuItemKWB (of Traywick's CocoaMenuItemKWB, implementing "Action(id as integer)"),
// then the classes of windows/ and prefs/ (ProgramWindows). Then the binding table is bound.
class ProgramClasses {
public:
    // The core's classes that need no plug-in: App, Clock, UptimeClock. Calling it again does
    // nothing. Returns the refusals (none when all were declared).
    static std::vector<fw::RuntimeError> declareCoreClasses();
    // MyCocoaMenuItemKWB; refused when Traywick registered no CocoaMenuItemKWB.
    static fw::RuntimeError declareMenuItemClass();
    // Everything, in order, each refusal on standard error; then the windows' classes.
    static void declareAll();
    // Binds the plug-in declaration table (once).
    static void bindDeclarations();
};

} // namespace brenvik
