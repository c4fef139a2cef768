// Traywick's two failure roads, each in a child process whose platform libraries find a
// frameworks root of the test's own: no Cocoa.framework at all, and a Cocoa bundle without
// objc_msgSend_fpret.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// <root>/lib holds copies of the platform libraries, so that they find <root> as the system;
// <root>/System/Library/Frameworks holds the given Cocoa bundle, or nothing; <root>/Plugins
// holds Traywick.
class FrameworksRoot
{
public:
    FrameworksRoot(const std::string& name, const char* cocoaExecutable)
        : m_path(fs::path(BRENVIK_BUILD_DIR) / "tests" / "statusbar" / "fallback" / "roots" /
                 (name + "-" + std::to_string(getpid())))
    {
        fs::remove_all(m_path);
        fs::create_directories(libraries());
        fs::create_directories(frameworks());
        fs::create_directories(plugins());
        for (const char* library : {CARBON_LIBRARY, OBJC_LIBRARY})
            fs::copy_file(library, libraries() / fs::path(library).filename());
        fs::create_symlink(TRAYWICK_LIBRARY, plugins() / "Traywick.so");
        if (cocoaExecutable) {
            fs::create_directories(frameworks() / "Cocoa.framework");
            fs::copy_file(cocoaExecutable, frameworks() / "Cocoa.framework" / "Cocoa");
        }
    }
    ~FrameworksRoot() { fs::remove_all(m_path); }
    FrameworksRoot(const FrameworksRoot&) = delete;
    FrameworksRoot& operator=(const FrameworksRoot&) = delete;

    fs::path libraries() const { return m_path / "lib"; }
    fs::path frameworks() const { return m_path / "System" / "Library" / "Frameworks"; }
    fs::path plugins() const { return m_path / "Plugins"; }

private:
    fs::path m_path;
};

struct ProbeRun {
    int exitCode = -1;
    std::map<std::string, std::string> answers;
    std::string console;
};

ProbeRun runProbe(const FrameworksRoot& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString inherited = environment.value("LD_LIBRARY_PATH");
    const QString libraries = QString::fromStdString(root.libraries().string());
    environment.insert("LD_LIBRARY_PATH",
                       inherited.isEmpty() ? libraries : libraries + ":" + inherited);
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
    const FrameworksRoot root(road.name, road.cocoaExecutable);
    const ProbeRun run = runProbe(root);
    ASSERT_EQ(run.exitCode, 0) << run.console;
    // The child used the root's frameworks folder, not the build's.
    ASSERT_TRUE(run.answers.count("frameworks")) << run.console;
    EXPECT_EQ(fs::path(run.answers.at("frameworks")), fs::weakly_canonical(root.frameworks()));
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
    {"CocoaStatusItemKWB.Enabled", "1"},   {"CocoaStatusItemKWB.HighlightMode", "1"},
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
