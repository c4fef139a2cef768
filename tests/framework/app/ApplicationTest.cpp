/*
 * Drives fw::ApplicationRunner end to end with a RecordingApp whose handlers append to one
 * journal. Each test compares the order of startup hooks, Open, CancelClose, Close, the finaliser
 * and destruction, and the exit code run returns. Quits come from Open, a timer, SIGTERM and
 * startup; other tests cover an exception escaping Open, a setup with no application, and a
 * session name already claimed.
 */
#include "Application.h"
#include "ApplicationRunner.h"
#include "Exceptions.h"
#include "MsgBoxRecorder.h"
#include "QuitSequence.h"
#include "SessionClaim.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Journal = std::vector<std::string>;

// Records every event it gets; each test decides what Open does.
class RecordingApp : public fw::Application
{
public:
    // The three events are bound here so every test gets them journaled; what Open does beyond
    // that comes from onOpen.
    RecordingApp(Journal& journal, std::function<void(RecordingApp&)> onOpen)
        : m_journal(journal), m_onOpen(std::move(onOpen))
    {
        Open.bind(this, &RecordingApp::Event_Open);
        CancelClose.bind(this, &RecordingApp::Event_CancelClose);
        Close.bind(this, &RecordingApp::Event_Close);
    }
    ~RecordingApp() override { m_journal.push_back("destroyed"); }

    // How many CancelClose events answer cancel before the quit goes through; 0 lets the first one
    // pass.
    int cancelsLeft = 0;
    std::function<void()> onCancel;

private:
    void Event_Open()
    {
        // A loopLevel above zero means the event loop is already running, which the expected
        // journals require of Open.
        m_journal.push_back(QThread::currentThread()->loopLevel() > 0 ? "open in loop"
                                                                      : "open outside loop");
        m_onOpen(*this);
    }
    bool Event_CancelClose()
    {
        // Post-decrement: with cancelsLeft 1 the first call tests 1 > 0 and cancels, leaving 0, so
        // the second tests 0 > 0 and goes on.
        const bool cancel = cancelsLeft-- > 0;
        m_journal.push_back(cancel ? "cancel-close: cancel" : "cancel-close: go on");
        if (cancel && onCancel)
            onCancel();
        return cancel;
    }
    void Event_Close() { m_journal.push_back("close"); }

    Journal& m_journal;
    std::function<void(RecordingApp&)> m_onOpen;
};

int run(const fw::ApplicationSetup& setup)
{
    char name[] = "apptest";
    char* argv[] = {name, nullptr};
    return fw::ApplicationRunner::run(1, argv, setup);
}

// The lambdas capture journal, onOpen and prepare by reference, which holds because run returns
// before runWith does. prepare sets cancelsLeft and onCancel on the new app before the runner gets
// it.
int runWith(Journal& journal, std::function<void(RecordingApp&)> onOpen,
            std::function<void(RecordingApp&)> prepare = {})
{
    fw::ApplicationSetup setup;
    setup.pluginFolders = std::vector<std::filesystem::path>{};
    setup.createApplication = [&]() -> fw::Ref<fw::Application> {
        auto app = fw::makeRef<RecordingApp>(journal, std::move(onOpen));
        if (prepare)
            prepare(*app);
        return app;
    };
    setup.finalise = [&] { journal.push_back("finalise"); };
    return run(setup);
}

} // namespace

TEST(Application, QuitRunsCancelCloseThenCloseThenTheFinaliser)
{
    Journal journal;
    // Quit(5) returns at once, so "quit returned" is journaled inside Open; the first CancelClose
    // cancels and arms Quit(7) after 10 ms, the second goes on, and the exit code is 7, not 5.
    const int code = runWith(
        journal,
        [&](RecordingApp&) {
            fw::Quit(5);
            journal.push_back("quit returned");
        },
        [&](RecordingApp& app) {
            app.cancelsLeft = 1;
            app.onCancel = [] { QTimer::singleShot(10, [] { fw::Quit(7); }); };
        });
    const Journal expected = {
        "open in loop", "quit returned", "cancel-close: cancel", "cancel-close: go on", "close",
        "finalise",     "destroyed"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(code, 7) << "the quit that went through gives the exit code";
}

TEST(Application, OpenComesOnceAndRepeatedQuitsCollapse)
{
    Journal journal;
    const int code = runWith(journal, [&](RecordingApp&) {
        // Let the loop run a while: Open must not come again.
        QTimer::singleShot(50, [] {
            fw::Quit(3);
            fw::Quit(4);
        });
    });
    const Journal expected = {"open in loop", "cancel-close: go on", "close", "finalise",
                              "destroyed"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(code, 4) << "the newest code of a waiting quit wins";
}

TEST(Application, TerminationSignalQuitsThroughCancelCloseAndClose)
{
    Journal journal;
    // SIGTERM raised inside Open takes the same CancelClose and Close path as Quit, ending with
    // code 0.
    const int code = runWith(journal, [](RecordingApp&) { std::raise(SIGTERM); });
    const Journal expected = {"open in loop", "cancel-close: go on", "close", "finalise",
                              "destroyed"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(code, 0);
}

TEST(Application, UnhandledExceptionShowsItsClassAndMessageThenQuits)
{
    fw::MsgBoxRecorder messages;
    Journal journal;
    // The exception leaves Open unhandled; the runner shows one message naming its class and text,
    // ends with its own exit code, and still destroys the application last.
    const int code = runWith(
        journal, [](RecordingApp&) { throw fw::NilObjectException("SystemFolder gave nothing"); });
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0].toUtf8(),
              "An exception of class NilObjectException was not handled: SystemFolder gave "
              "nothing");
    EXPECT_EQ(code, fw::ApplicationRunner::kUnhandledExceptionExitCode);
    EXPECT_EQ(journal.back(), "destroyed");
}

TEST(Application, StartupWithoutApplicationObjectNeverEntersTheLoop)
{
    fw::MsgBoxRecorder messages;
    fw::ApplicationSetup setup;
    setup.pluginFolders = std::vector<std::filesystem::path>{};
    bool finalised = false;
    // A null application ends startup with the failure code, without running the finaliser or
    // leaving a current application.
    setup.createApplication = [] { return fw::Ref<fw::Application>(); };
    setup.finalise = [&] { finalised = true; };
    EXPECT_EQ(run(setup), fw::ApplicationRunner::kStartupFailedExitCode);
    EXPECT_FALSE(finalised);
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(fw::Application::current(), nullptr);
}

TEST(Application, StartUpOrderAndAQuitAskedDuringStartUpComesAfterOpen)
{
    Journal journal;
    fw::ApplicationSetup setup;
    setup.pluginFolders = std::vector<std::filesystem::path>{};
    setup.declareProgramClasses = [&] { journal.push_back("classes"); };
    setup.bindDeclarations = [&] {
        journal.push_back("binding");
        // A quit asked while binding is held until Open has run, then closes as usual with code 9;
        // no finaliser is set, so the journal has none.
        fw::Quit(9);
    };
    setup.createApplication = [&]() -> fw::Ref<fw::Application> {
        journal.push_back("application");
        return fw::makeRef<RecordingApp>(journal, [](RecordingApp&) {});
    };
    EXPECT_EQ(run(setup), 9);
    const Journal expected = {
        "classes", "binding",  "application", "open in loop", "cancel-close: go on",
        "close",   "destroyed"};
    EXPECT_EQ(journal, expected);
}

TEST(Application, AStartThatFindsItsSessionTakenEndsBeforeLoadingAnything)
{
    // No bus: the lock in this runtime folder decides. Set before the process's first connection.
    const TemporaryFolder runtime;
    const QString runtimeFolder = QString::fromStdString(runtime.path().string());
    // A bus address that cannot connect leaves the session claim to the lock under
    // XDG_RUNTIME_DIR.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brenvik-no-bus");
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.toLocal8Bit());
    ::chmod(runtime.path().c_str(), 0700);

    Journal journal;
    fw::ApplicationSetup setup;
    setup.pluginFolders = std::vector<std::filesystem::path>{};
    setup.identity.sessionName = QStringLiteral("org.brenvik.RunnerTest");
    setup.declareProgramClasses = [&] { journal.push_back("classes"); };
    setup.createApplication = [&]() -> fw::Ref<fw::Application> {
        journal.push_back("application");
        return fw::makeRef<RecordingApp>(journal, [](RecordingApp&) { fw::Quit(0); });
    };
    // This claim stands for a program already running under the same session name and runtime
    // folder.
    auto running = std::make_unique<fw::SessionClaim>(setup.identity.sessionName,
                                                      QDBusConnection(QStringLiteral("no-bus")),
                                                      [&] { return runtimeFolder; });
    ASSERT_EQ(running->result(), fw::SessionClaim::Result::Claimed);

    // The runner stops at the taken claim before declaring classes or creating the application, so
    // the journal stays empty.
    EXPECT_EQ(run(setup), fw::ApplicationRunner::kAlreadyRunningExitCode);
    EXPECT_TRUE(journal.empty()) << "the start went on to " << journal.front();

    running.reset(); // the running program ends
    // With the claim released, the same setup starts fully and Open's Quit(0) ends it normally.
    EXPECT_EQ(run(setup), 0);
    const Journal expected = {"classes", "application", "open in loop", "cancel-close: go on",
                              "close",   "destroyed"};
    EXPECT_EQ(journal, expected);
}
