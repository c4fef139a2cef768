#pragma once

#include "Application.h"
#include "DesktopIdentity.h"
#include "Ref.h"
#include "String.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace fw
{

class RuntimeException;

// What the program hands to the run entry point. Every callback runs on the main thread.
struct ApplicationSetup {
    // Folders of plug-in libraries; by default the bundle's Contents/Plugins.
    std::optional<std::vector<std::filesystem::path>> pluginFolders;
    std::function<void()> declareProgramClasses;
    std::function<void()> bindDeclarations;
    std::function<Ref<Application>()> createApplication; // required
    std::function<void()> finalise; // after the loop, while the application object still lives
    // How the desktop knows the program; with a sessionName, one program per user session.
    DesktopIdentity identity;
};

// The run entry point for main(), in the order of the system:
//   the QApplication (offscreen with no display) named by setup.identity; the claim of
//   identity.sessionName (SessionClaim): when another process of the session holds it, one line
//   on standard error and kAlreadyRunningExitCode, before anything else is loaded or touched;
//   then the runtime with the framework classes, the plug-ins, the program's classes, the
//   program's declaration binding, the application object, then the event loop with Open
//   first; after the loop the finaliser, the application object is let go, the runtime shuts
//   down and the claim is given back. Returns the process exit code: the code of the Quit that
//   ended the loop.
//
// While it runs, the Carbon main queue is drained on the loop, YieldToFramework and
// RuntimeMsgBox reach the loop and MsgBox, termination signals ask to quit, and an exception
// that leaves an event handler shows a message box naming its class and message and then
// quits with kUnhandledExceptionExitCode. A start-up that throws, or no application object,
// gives kStartupFailedExitCode without entering the loop.
class ApplicationRunner
{
public:
    static constexpr int kUnhandledExceptionExitCode = 1;
    static constexpr int kStartupFailedExitCode = 2;
    static constexpr int kAlreadyRunningExitCode = 0;

    static int run(int argc, char** argv, const ApplicationSetup& setup);

    // The message shown for an exception that no handler caught.
    static String unhandledExceptionText(const RuntimeException& e);

private:
    friend class TestSession;

    static void installFrameworkClasses();
    static void installHooks();
    static void removeHooks();
    // The plug-ins, the program's classes and its declaration binding. Returns how many plug-in
    // libraries were initialised.
    static int loadProgram(const ApplicationSetup& setup);
    static Ref<Application> startUp(const ApplicationSetup& setup);
    static std::unique_ptr<QObject> scheduleOpen();
    static void loop();
};

} // namespace fw
