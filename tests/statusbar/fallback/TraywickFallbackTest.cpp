// Traywick's two failure roads, each in a child process whose platform libraries find a
// frameworks root of the test's own: no Cocoa.framework at all, and a Cocoa bundle without
// objc_msgSend_fpret.
#include "FrameworksRoot.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// A frameworks root holding the given Cocoa bundle, or none, and a plug-in folder with Traywick.
class TraywickRoot
{
public:
    TraywickRoot(const std::string& name, const char* cocoaExecutable)
        : m_root(fs::path(BRENVIK_BUILD_DIR) / "tests" / "statusbar" / "fallback" / "roots", name,
                 {CARBON_LIBRARY, OBJC_LIBRARY})
    {
        fs::create_directories(plugins());
        fs::create_symlink(TRAYWICK_LIBRARY, plugins() / "Traywick.so");
        if (cocoaExecutable)
            m_root.addFramework("Cocoa", cocoaExecutable);
    }

    const FrameworksRoot& root() const { return m_root; }
    fs::path plugins() const { return m_root.path() / "Plugins"; }

private:
    FrameworksRoot m_root;
};

struct ProbeRun {
    int exitCode = -1;
    std::map<std::string, std::string> answers;
    std::string console;
};

ProbeRun runProbe(const TraywickRoot& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_LIBRARY_PATH", QString::fromStdString(root.root().libraryPath()));
    // No bus to reach: the status bar then works inside the process only.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brenvik-no-bus");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(FALLBACK_PROBE, {QString::fromStdString(root.plugins().string())});
    ProbeRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.console = process.readAllStandardError().toStdString();
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            run.answers[line.left(equals).toStdString()] = line.mid(equals + 1).toStdString();
    }
    return run;
}

struct Road {
    const char* name;
    const char* cocoaExecutable; // null: no Cocoa.framework
    std::map<std::string, std::string> expected;
    const char* console; // what must be written to the console, or null
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

class TraywickFallback : public testing::TestWithParam<Road>
{
};

TEST_P(TraywickFallback, MembersAnswerWhatTheyCan)
{
    const Road& road = GetParam();
    const TraywickRoot root(road.name, road.cocoaExecutable);
    const ProbeRun run = runProbe(root);
    ASSERT_EQ(run.exitCode, 0) << run.console;
    // The child used the root's frameworks folder, not the build's.
    ASSERT_TRUE(run.answers.count("frameworks")) << run.console;
    EXPECT_EQ(fs::path(run.answers.at("frameworks")),
              fs::weakly_canonical(root.root().frameworks()));
    for (const auto& [name, value] : road.expected) {
        ASSERT_TRUE(run.answers.count(name)) << name << " not answered\n" << run.console;
        EXPECT_EQ(run.answers.at(name), value) << name;
    }
    if (road.console) {
        EXPECT_NE(run.console.find(road.console), std::string::npos) << run.console;
    }
}

} // namespace

// Without Cocoa no Cocoa object is ever made (its classes never exist) and every member
// answers 0, false or null.
const std::map<std::string, std::string> kNothing = {{"CocoaStatusItemKWB.Available", "0"},
                                                     {"NSStatusBar", "0"},
                                                     {"CocoaStatusItemKWB.Handle", "0"},
                                                     {"CocoaStatusItemKWB.Length", "0"},
                                                     {"CocoaStatusItemKWB.Title", "<null>"},
                                                     {"CocoaStatusItemKWB.ToolTip", "<null>"},
                                                     {"CocoaStatusItemKWB.Enabled", "0"},
                                                     {"CocoaStatusItemKWB.HighlightMode", "0"},
                                                     {"CocoaStatusItemKWB.Menu", "0"},
                                                     {"CocoaStatusItemKWB.SetAttributedTitle", "0"},
                                                     {"CocoaStatusItemKWB.Left", "0"},
                                                     {"CocoaStatusItemKWB.Width", "0"},
                                                     {"CocoaStatusItemKWB.Height", "0"},
                                                     {"CocoaMenuKWB.Handle", "0"},
                                                     {"CocoaMenuKWB.Title", "<null>"},
                                                     {"CocoaMenuKWB.CountItems", "0"},
                                                     {"CocoaMenuKWB.Item", "0"},
                                                     {"CocoaMenuItemKWB.Handle", "0"},
                                                     {"CocoaMenuItemKWB.Title", "<null>"},
                                                     {"CocoaMenuItemKWB.KeyEquivalent", "<null>"},
                                                     {"CocoaMenuItemKWB.Enabled", "0"},
                                                     {"CocoaMenuItemKWB.State", "0"},
                                                     {"CocoaMenuItemKWB.HasSubmenu", "0"},
                                                     {"CocoaMenuItemKWB.IsSeparatorItem", "0"}};

// Without objc_msgSend_fpret only Length fails: it gives 0 while the item is 30 wide.
const std::map<std::string, std::string> kAllButLength = {
    {"CocoaStatusItemKWB.Available", "1"}, {"NSStatusBar", "1"},
    {"CocoaStatusItemKWB.Handle", "1"},    {"CocoaStatusItemKWB.Length", "0"},
    {"CocoaStatusItemKWB.Width", "30"},    {"CocoaStatusItemKWB.ToolTip", "Free space"},
    {"CocoaStatusItemKWB.Enabled", "0"},   {"CocoaStatusItemKWB.HighlightMode", "1"},
    {"CocoaStatusItemKWB.Menu", "1"},      {"CocoaMenuKWB.CountItems", "1"},
    {"CocoaMenuItemKWB.Title", "Quit"},    {"CocoaMenuItemKWB.Enabled", "1"}};

INSTANTIATE_TEST_SUITE_P(
    Roads, TraywickFallback,
    testing::Values(
        Road{"NoCocoa", nullptr, kNothing, nullptr},
        Road{"NoFpret", FPRETLESS_COCOA, kAllButLength, "objc_msgSend_fpret"},
        // The real Cocoa under a root of the test's own: the root itself changes nothing.
        Road{"RealCocoa",
             COCOA_LIBRARY,
             {{"CocoaStatusItemKWB.Available", "1"},
              {"CocoaStatusItemKWB.Length", "30"},
              {"CocoaStatusItemKWB.Width", "30"}},
             nullptr}),
    [](const auto& info) { return std::string(info.param.name); });
