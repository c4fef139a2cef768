/*
 * Sets up the program's runtime once per test process and then drives it without an event loop of
 * its own. start() builds the single instance: the constructor gives the process a fresh
 * configuration folder named after its pid, points XDG_CONFIG_HOME at it and arranges its removal
 * at exit. It then starts the GUI session, the queue pump and the test session with the bundle's
 * plug-ins and the program's class declarations, and names the resource file. Tests write
 * preferences before open(), then call tick() and settle() while the application runs, and
 * finish() tears it down in a fixed order.
 */
#include "InProcessProgram.h"

#include "Clock.h"
#include "GuiSession.h"
#include "MainQueuePump.h"
#include "ProgramClasses.h"
#include "ProgramResources.h"
#include "Resources.h"
#include "TestSession.h"
#include "Window.h"
#include "plugins/CFPreferencesKWB.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Set by start() and never deleted, so removeConfigHome can still reach the folder at exit.
InProcessProgram* g_program = nullptr;

// The temporary configuration folder goes with the process, with a file system a test
// mounted on it.
void removeConfigHome()
{
    // If the constructor threw after registering this handler, g_program stays null and nothing is
    // removed.
    if (!g_program)
        return;
    ::umount2(g_program->configHome().c_str(), MNT_DETACH);
    // The non-throwing overload is used because an exception leaving an atexit handler would end
    // the process with terminate.
    std::error_code ignored;
    fs::remove_all(g_program->configHome(), ignored);
}

// The settings of a quiet start.
const InProcessProgram::PreferenceEntries kQuietPreferences = {
    {"FirstTime", "<string>nope</string>"},  {"UG", "<string>0</string>"},
    {"UGA", "<string>0</string>"},           {"AutoLG", "<string>No</string>"},
    {"ShowUptime", "<string>No</string>"},   {"UseDefa", "<string>Y</string>"},
    {"Sounds", "<string>No</string>"},       {"Emailwarning", "<false/>"},
    {"OthersChecked", "<false/>"},           {"ShowIcon", "<true/>"},
};

} // namespace

InProcessProgram::InProcessProgram(const fs::path& buildDir)
    : m_bundle(buildDir / "Brenvik.app" / "Contents"),
      m_configHome(fs::temp_directory_path() / ("brenvik-inprocess-" + std::to_string(getpid())))
{
    // Clears whatever an earlier process with the same pid left, so each run starts with no
    // preference file.
    fs::remove_all(m_configHome);
    fs::create_directories(m_configHome);
    ::setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
    std::atexit(removeConfigHome);
    fw::GuiSession::ensure();
    // Function-static, so it lives on after the constructor returns, until the process exits.
    static fw::MainQueuePump pump;
    fw::ApplicationSetup setup;
    setup.pluginFolders = {{m_bundle / "Plugins"}};
    setup.declareProgramClasses = &brenvik::ProgramClasses::declareAll;
    setup.bindDeclarations = &brenvik::ProgramClasses::bindDeclarations;
    // A zero result is taken to mean no plug-in library was found; g_program then stays null.
    if (fw::TestSession::start(setup) == 0)
        throw std::runtime_error("no plug-in library in " + (m_bundle / "Plugins").string());
    fw::setResourceFilePath((m_bundle / "Resources" / "Brenvik.resources").string());
}

InProcessProgram& InProcessProgram::start(const fs::path& buildDir)
{
    // Later calls ignore buildDir and return the first instance.
    if (!g_program)
        g_program = new InProcessProgram(buildDir); // lives as long as the process
    return *g_program;
}

InProcessProgram& InProcessProgram::instance()
{
    if (!g_program)
        throw std::logic_error("InProcessProgram::start was not called");
    return *g_program;
}

fs::path InProcessProgram::preferenceFile() const
{
    const fw::String domain = brenvik::CFPreferencesKWB::create()->kCFPreferencesCurrentApplication();
    return m_configHome / (domain.toUtf8() + ".plist");
}

void InProcessProgram::writeQuietPreferences(const PreferenceEntries& changes) const
{
    // Copied into a map so that a change with the same key replaces the quiet value rather than
    // adding a second key; the keys also come out sorted. For example, changes {{"UGA",
    // "<string>1000000</string>"}} still give ten entries, with UGA's value replaced.
    std::map<std::string, std::string> entries(kQuietPreferences.begin(), kQuietPreferences.end());
    // When changes repeats a key, the last value wins.
    for (const auto& [key, value] : changes)
        entries[key] = value;
    // Any existing file is truncated, and values are written unescaped, so they must already be
    // property-list XML.
    std::ofstream file(preferenceFile());
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries)
        file << "\t<key>" << key << "</key>" << value << "\n";
    file << "</dict>\n</plist>\n";
}

fw::Ref<class brenvik::App> InProcessProgram::open()
{
    fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
    app->Event_Open();
    // ClockCount may be null. With its timer off, only tick() advances the program.
    if (app->ClockCount)
        app->ClockCount->setMode(fw::Timer::kModeOff);
    settle();
    // Holding the reference keeps the application alive until finish().
    m_app = app;
    return app;
}

void InProcessProgram::finish()
{
    // Windows and caches go while m_app still holds the application. The first settle delivers
    // what they queued, and the second settle delivers what releasing the application queued.
    fw::Window::closeAll();
    brenvik::ProgramResources::release();
    settle();
    m_app = nullptr;
    settle();
}

void InProcessProgram::tick()
{
    brenvik::App().tempUpdate();
    QCoreApplication::processEvents();
}

void InProcessProgram::settle()
{
    // Eight passes, so that events posted while one pass delivers others are handled in a later
    // pass.
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
