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
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kBundle = fs::path(BRENVIK_BUILD_DIR) / "Brenvik.app" / "Contents";
bool g_preferencesTouched = false;

} // namespace

ProgramHost::ProgramHost()
    : m_configHome(fs::temp_directory_path() / ("brenvik-core-config-" + std::to_string(getpid())))
{
    fs::remove_all(m_configHome);
    fs::create_directories(m_configHome);
    setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
    EXPECT_TRUE(PrivateSessionBus::start());
    fw::GuiSession::ensure();
    static fw::MainQueuePump pump;
    fw::ApplicationSetup setup;
    setup.pluginFolders = {{kBundle / "Plugins"}};
    // The core's classes without the windows', each refusal a failure.
    setup.declareProgramClasses = [] {
        fw::installGraphics();
        fw::installToolkitClasses();
        for (const fw::RuntimeError& error : brenvik::ProgramClasses::declareCoreClasses())
            ADD_FAILURE() << error.message;
        const fw::RuntimeError menuItem = brenvik::ProgramClasses::declareMenuItemClass();
        EXPECT_FALSE(menuItem) << menuItem.message;
    };
    setup.bindDeclarations = &brenvik::ProgramClasses::bindDeclarations;
    EXPECT_GT(fw::TestSession::start(setup), 0);
    fw::setResourceFilePath((kBundle / "Resources" / "Brenvik.resources").string());
}

ProgramHost& ProgramHost::instance()
{
    static ProgramHost host;
    return host;
}

fs::path ProgramHost::preferenceFile() const
{
    const fw::String domain = brenvik::CFPreferencesKWB::create()->kCFPreferencesCurrentApplication();
    return m_configHome / (domain.toUtf8() + ".plist");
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
