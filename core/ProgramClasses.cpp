/*
 * Registers the program's classes in the runtime's class table after the framework's graphics and
 * toolkit areas. Refusals are gathered, so one failed declaration does not stop the rest, and each
 * is then reported as a warning.
 */
#include "ProgramClasses.h"

#include "App.h"
#include "Clock.h"
#include "MyCocoaMenuItemKWB.h"
#include "ProgramClass.h"
#include "ProgramWindows.h"
#include "Runtime.h"
#include "UptimeClock.h"
#include "plugins/PluginBindings.h"

#include "ClassTable.h"
#include "PictureServices.h"
#include "Toolkit.h"

namespace brenvik {

namespace {

fw::RuntimeError declare(const fw::ProgramClassDeclaration& declaration)
{
    // A class already in the table counts as declared, so a second call does nothing and reports
    // no refusal.
    if (fw::ClassTable::instance().find(declaration.name))
        return {};
    auto declared = fw::declareProgramClass(declaration);
    return declared ? fw::RuntimeError{} : declared.error();
}

} // namespace

std::vector<fw::RuntimeError> ProgramClasses::declareCoreClasses()
{
    std::vector<fw::RuntimeError> refused;
    const fw::ProgramClassDeclaration core[] = {
        {"App", "Application", {}, nullptr},
        {"Clock", "Timer", {}, nullptr},
        {"UptimeClock", "Timer", {}, nullptr},
    };
    for (const auto& declaration : core) {
        if (fw::RuntimeError error = declare(declaration))
            refused.push_back(error);
    }
    return refused;
}

fw::RuntimeError ProgramClasses::declareMenuItemClass()
{
    // Binds the event text to Event_Action, so Action(id) raised on an item reaches
    // StatusMenu::dispatch.
    return declare({"MyCocoaMenuItemKWB",
                    "CocoaMenuItemKWB",
                    {{MyCocoaMenuItemKWB::kActionEvent, fw::eventFunction<&MyCocoaMenuItemKWB::Event_Action>()}},
                    nullptr});
}

void ProgramClasses::declareAll()
{
    // The framework areas above the application layer install their classes and services here,
    // before anything of the program makes a picture or a control.
    fw::installGraphics();
    fw::installToolkitClasses();
    std::vector<fw::RuntimeError> refused = declareCoreClasses();
    if (fw::RuntimeError error = declareMenuItemClass())
        refused.push_back(error);
    for (const fw::RuntimeError& error : refused)
        fw::Runtime::warn("program: " + error.message);
    // Window classes come last, once the core and menu-item classes exist.
    ProgramWindows::declareClasses();
}

void ProgramClasses::bindDeclarations()
{
    pluginBindings().bind();
}

} // namespace brenvik
