/*
 * Builds the single test host of each process, in an order that matters: XDG_CONFIG_HOME is
 * pointed at a temporary folder before anything that reads it, and the session bus and GUI session
 * exist before the test session loads the bundle's plug-ins. Any refusal to declare a class
 * becomes a test failure. The preference-read flag is a plain file-level Boolean that the test
 * fixtures check and set.
 */
#include "ProgramHost.h"

#include "GuiSession.h"
#include "MainQueuePump.h"
#include "PictureServices.h"
#include "PrivateSessionBus.h"
#include "ProgramClasses.h"
#include "Resources.h"
#include "TestSession.h"
#include "Toolkit.h"
#include "plugins/CFPreferencesKWB.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// BRENVIK_BUILD_DIR comes from the build; plug-ins and resources are taken from the built bundle's
// Contents folder.
const fs::path kBundle = fs::path(BRENVIK_BUILD_DIR) / "Brenvik.app" / "Contents";
bool g_preferencesTouched = false;

} // namespace

ProgramHost::ProgramHost()
{
    // The last argument 1 overwrites any inherited value, so the host never touches the user's
    // real configuration.
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    EXPECT_TRUE(PrivateSessionBus::start());
    fw::GuiSession::ensure();
    // The pump is static so that it lives as long as the process and keeps draining the main
    // queue.
    static fw::MainQueuePump pump;
    fw::ApplicationSetup setup;
    setup.pluginFolders = {{kBundle / "Plugins"}};
    // The core's classes without the windows', each refusal a failure.
    setup.declareProgramClasses = [] {
        fw::installGraphics();
        fw::installToolkitClasses();
        // Every error is reported as a non-fatal failure, so all refusals show up at once.
        for (const fw::RuntimeError& error : brenvik::ProgramClasses::declareCoreClasses())
            ADD_FAILURE() << error.message;
        const fw::RuntimeError menuItem = brenvik::ProgramClasses::declareMenuItemClass();
        EXPECT_FALSE(menuItem) << menuItem.message;
    };
    setup.bindDeclarations = &brenvik::ProgramClasses::bindDeclarations;
    // The test session must start with a positive result before the resource path is set.
    EXPECT_GT(fw::TestSession::start(setup), 0);
    fw::setResourceFilePath((kBundle / "Resources" / "Brenvik.resources").string());
}

ProgramHost& ProgramHost::instance()
{
    // A function-local static is built on the first call and shared by every later one.
    static ProgramHost host;
    return host;
}

fs::path ProgramHost::preferenceFile() const
{
    const fw::String domain = brenvik::CFPreferencesKWB::create()->kCFPreferencesCurrentApplication();
    // The file name is the preference domain of the current application plus ".plist", inside the
    // configuration folder.
    return configHome() / (domain.toUtf8() + ".plist");
}

void ProgramHost::writePreferenceFile(const std::string& entries) const
{
    // Wraps the entries in a plist dictionary and replaces any file already there.
    std::ofstream(preferenceFile()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                    << entries << "</dict>\n</plist>\n";
}

bool ProgramHost::hasPlugin(const std::string& fileName)
{
    return fs::exists(kBundle / "Plugins" / fileName);
}

bool ProgramHost::preferencesTouched()
{
    return g_preferencesTouched;
}

void ProgramHost::touchPreferences()
{
    g_preferencesTouched = true;
}
