/*
 * Runs the program's whole life from main(): run makes the GUI session and checks the session
 * claim, then starts the runtime and registers the framework classes and hooks. It then queues
 * Open, builds the application object through the setup's callbacks, runs the Qt event loop, and
 * finally finalises, releases the object and shuts the runtime down. Application::current and
 * QuitSequence's exit code are the state shared with the rest of the framework. Hooks are
 * installed only after the claim check and are removed on both the start-up-failure and normal
 * exits.
 */
#include "ApplicationRunner.h"

#include "ClassTable.h"
#include "Date.h"
#include "Exceptions.h"
#include "GuiSession.h"
#include "MainQueuePump.h"
#include "MsgBox.h"
#include "QuitSequence.h"
#include "QuickTimeServices.h"
#include "Runtime.h"
#include "SessionClaim.h"
#include "TerminationSignals.h"
#include "Timer.h"
#include "VendorServices.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace fw
{

namespace
{

// An empty std::function is skipped rather than called, since calling it would throw
// std::bad_function_call; a set one runs inside guardEvent.
void runGuarded(const std::function<void()>& callback)
{
    if (callback)
        guardEvent([&] { callback(); });
}

// The session's claim of the program's name; null when the program names none.
std::unique_ptr<SessionClaim> claimSession(const DesktopIdentity& identity)
{
    if (identity.sessionName.isEmpty())
        return nullptr;
    std::unique_ptr<SessionClaim> claim = SessionClaim::forSession(identity.sessionName);
    // The claim is returned even when held elsewhere, so run can see the result and exit; when
    // this process holds it, the object lives in run until run returns.
    if (claim->result() == SessionClaim::Result::HeldElsewhere)
        std::fprintf(stderr, "%s\n",
                     qPrintable(claim->heldElsewhereText(QCoreApplication::applicationName())));
    return claim;
}

} // namespace

String ApplicationRunner::unhandledExceptionText(const RuntimeException& e)
{
    // For class "IOException" with message "disk full" this gives "An exception of class
    // IOException was not handled: disk full"; an empty message ends the sentence with "."
    // instead.
    std::string text = "An exception of class " + e.className() + " was not handled";
    text += e.message().empty() ? "." : ": " + e.message();
    return String(text);
}

void ApplicationRunner::installFrameworkClasses()
{
    // A factory that fails to register is only warned about, so the remaining classes and the
    // services below are still installed.
    const std::pair<const char*, ClassFactory> factories[] = {
        {"Timer", &Timer::createForClass},
        {"Date", &Date::createForClass},
    };
    for (const auto& [name, factory] : factories) {
        if (RuntimeError error = ClassTable::instance().setFactory(name, factory))
            Runtime::warn("app: " + error.message);
    }
    VendorServices::install();
    QuickTimeServices::install();
}

void ApplicationRunner::installHooks()
{
    // The handler shows the box first, then asks to quit with code 1, so the user sees the message
    // before the loop ends.
    setUnhandledExceptionHandler([](const RuntimeException& e) {
        MsgBox(unhandledExceptionText(e));
        Quit(kUnhandledExceptionExitCode);
    });
    // Lets long-running runtime code keep the Qt event queue moving without entering the loop
    // itself.
    Runtime::setYieldHook([] { QCoreApplication::processEvents(); });
    Runtime::setMessageBoxHook([](const String& text) { MsgBox(text); });
}

void ApplicationRunner::removeHooks()
{
    // Cleared so nothing reaches a message box or processEvents once the runtime has shut down.
    setUnhandledExceptionHandler(nullptr);
    Runtime::setYieldHook(nullptr);
    Runtime::setMessageBoxHook(nullptr);
}

int ApplicationRunner::loadProgram(const ApplicationSetup& setup)
{
    // An unset pluginFolders means the single bundle folder; an explicitly empty vector loads no
    // plug-ins at all.
    const int count = Runtime::loadPlugins(setup.pluginFolders.value_or(
        std::vector<std::filesystem::path>{Runtime::bundlePluginFolder()}));
    // Order matters: the plug-ins first, then the program's classes, then the bindings, which may
    // refer to both; each callback is optional.
    if (setup.declareProgramClasses)
        setup.declareProgramClasses();
    if (setup.bindDeclarations)
        setup.bindDeclarations();
    return count;
}

Ref<Application> ApplicationRunner::startUp(const ApplicationSetup& setup)
{
    loadProgram(setup);
    // Both a missing createApplication and one that returns null end up in the same
    // NilObjectException, which run catches.
    Ref<Application> application = setup.createApplication ? setup.createApplication() : nullptr;
    if (!application)
        throw NilObjectException("the program made no application object");
    return application;
}

std::unique_ptr<QObject> ApplicationRunner::scheduleOpen()
{
    // Queued before start-up, so Open comes first even when start-up already asked to quit.
    // Deleting the context drops the call (a start-up that failed).
    auto context = std::make_unique<QObject>();
    // The queued call runs only once exec starts handling events; by then run has set
    // Application::current, so the lambda finds the object.
    QMetaObject::invokeMethod(
        context.get(),
        [] {
            if (Application* application = Application::current())
                application->Open.raise();
        },
        Qt::QueuedConnection);
    return context;
}

void ApplicationRunner::loop()
{
    // The pump and the signal handling exist only while exec runs and are torn down as soon as it
    // returns.
    MainQueuePump pump;
    TerminationSignals termination;
    QApplication::exec();
}

int ApplicationRunner::run(int argc, char** argv, const ApplicationSetup& setup)
{
    GuiSession session(argc, argv, setup.identity);
    const std::unique_ptr<SessionClaim> claim = claimSession(setup.identity);
    // Exits with 0 before the runtime starts or anything else is loaded.
    if (claim && claim->result() == SessionClaim::Result::HeldElsewhere)
        return kAlreadyRunningExitCode;
    Runtime::start();
    installFrameworkClasses();
    installHooks();
    // Reset before start-up, so the exit code read after the loop belongs to this run.
    QuitSequence::reset();
    std::unique_ptr<QObject> openContext = scheduleOpen();
    Ref<Application> application;
    try {
        application = startUp(setup);
    } catch (const RuntimeException& e) {
        MsgBox(unhandledExceptionText(e));
    } catch (const std::exception& e) {
        // A standard exception is shown under the class name "RuntimeException" with its what()
        // text as the message.
        MsgBox(unhandledExceptionText(RuntimeException("RuntimeException", e.what())));
    }
    if (!application) {
        // Dropping the context discards the queued Open before the runtime shuts down with code 2.
        openContext.reset();
        removeHooks();
        return Runtime::shutdown(kStartupFailedExitCode);
    }
    Application::setCurrent(application.get());
    loop();
    runGuarded(setup.finalise);
    const int exitCode = QuitSequence::exitCode(); // the finaliser's exception makes it non-zero
    // Current is cleared before the reference is let go, so nothing reads the object while or
    // after it is released.
    Application::setCurrent(nullptr);
    application = nullptr;
    removeHooks();
    return Runtime::shutdown(exitCode);
}

} // namespace fw
