// The startup volume read as the program reads it: the real volume source through the vendor's
// volume plug-in and the framework's statistics, with only the system call replaced, to count
// the questions or to make the volume give no reading. An unknown size is never a size, and
// each file system is asked once a tick.
#include "App.h"
#include "CoreTestSupport.h"
#include "FolderItem.h"
#include "PluginVolumeSource.h"
#include "PreferenceKeys.h"
#include "ProgramHost.h"
#include "VolumeList.h"
#include "VolumeStatistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/statvfs.h>

namespace
{

using Opened = std::vector<std::string>;

class StartupReading : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProgramHost::instance(); }

    void SetUp() override
    {
        ProgramHost::instance();
        ASSERT_EQ(::statvfs("/etc", &m_system), 0);
        fw::VolumeStatistics::shared().setStatFunction([this](const std::string& path) {
            {
                std::lock_guard lock(m_mutex);
                ++m_asked[path];
            }
            return m_silent ? std::nullopt : fw::VolumeStatistics::statPath(path);
        });
    }
    void TearDown() override { fw::VolumeStatistics::shared().setStatFunction({}); }

    // An application object on the real volume source with a main status item, whose limit
    // any reading of the startup volume is below.
    fw::Ref<class brenvik::App> newApp(const char* look)
    {
        fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
        app->bytesvalue = 1000;
        app->UseDef = look;
        app->Fontsized = 13;
        app->setStartupLimit(1e12);
        app->SysMenu = brenvik::CocoaStatusItemKWB::create();
        app->SysMenu->CreateMenu();
        return app;
    }

    std::map<std::string, int> takeAsked()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_asked, {});
    }

    double systemFreeBytes() const { return double(m_system.f_bavail) * double(m_system.f_frsize); }
    double systemTotalBytes() const
    {
        return double(m_system.f_blocks) * double(m_system.f_frsize);
    }

    struct statvfs m_system {
    };
    std::atomic<bool> m_silent = false;
    std::mutex m_mutex;
    std::map<std::string, int> m_asked;
    WindowRecorder windows;
};

TEST_F(StartupReading, TheRealSourceAgreesWithTheSystemAndGivesNothingWithoutAReading)
{
    brenvik::PluginVolumeSource source;
    const double tolerance = systemTotalBytes() / 100; // other processes write meanwhile
    ASSERT_TRUE(source.startupFreeBytes().has_value());
    EXPECT_NEAR(*source.startupFreeBytes(), systemFreeBytes(), tolerance);
    EXPECT_NEAR(double(source.startupFreeKilobytes().value_or(-1)), systemFreeBytes() / 1024,
                tolerance / 1024);
    EXPECT_EQ(source.startupSizeKilobytes(),
              int64_t(uint64_t(m_system.f_blocks) * m_system.f_frsize / 1024));
    EXPECT_EQ(source.count(), fw::VolumeCount());
    const std::optional<brenvik::VolumeReading> root = source.volume(0);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->displayName.toUtf8(), "File System");
    EXPECT_TRUE(root->isStartupVolume);
    EXPECT_NEAR(root->freeBytes, systemFreeBytes(), tolerance);

    m_silent = true;
    EXPECT_FALSE(source.startupFreeBytes().has_value());
    EXPECT_FALSE(source.startupFreeKilobytes().has_value());
    EXPECT_FALSE(source.startupSizeKilobytes().has_value());
    EXPECT_FALSE(source.volume(0).has_value());
}

// Without a reading the tick keeps the title, warns of nothing and uses up no warning; the
// menu is still rebuilt, without the volume. The next reading decides as usual.
TEST_F(StartupReading, ATickWithoutAReadingKeepsTheTitleAndDecidesNothing)
{
    for (const char* look : {"Y", "N"}) {
        SCOPED_TRACE(look);
        windows.opened.clear();
        fw::Ref<class brenvik::App> app = newApp(look);
        app->SysMenu->setTitle("kept");
        m_silent = true;
        app->tempUpdate();
        EXPECT_EQ(app->SysMenu->Title().toUtf8(), "kept");
        EXPECT_TRUE(windows.opened.empty());
        EXPECT_FALSE(app->VarningUtford);
        const std::size_t fixedItems = app->items.size();
        EXPECT_EQ(fixedItems, 10u) << "separators, total line and the four entries, no volume";

        m_silent = false;
        app->tempUpdate();
        EXPECT_EQ(windows.opened, Opened{"Varning"});
        EXPECT_TRUE(app->VarningUtford);
        EXPECT_EQ(app->items.size(), fixedItems + std::size_t(fw::VolumeCount()));
        app->SysMenu->Close();
    }
}

std::vector<std::string> mountPoints()
{
    std::vector<std::string> points;
    for (const auto& volume : fw::VolumeList::shared().volumes())
        points.push_back(volume.mountPoint);
    return points;
}

// The startup volume is the system folder's volume and volume 0: one question a tick, also for
// a rich title, which reads the free space a second time.
TEST_F(StartupReading, EachFileSystemIsAskedOnceATick)
{
    fw::Ref<class brenvik::App> app = newApp("N");
    app->OtherVolumesChecked = true;
    app->SuperAllVol = true;
    app->UndreGransAndradiskar = 1e12;
    takeAsked();
    // Tests beside this one mount and unmount volumes: a tick during which the list changed
    // proves nothing and is taken again.
    int checked = 0;
    for (int attempt = 0; attempt < 20 && checked < 3; ++attempt) {
        const std::vector<std::string> before = mountPoints();
        app->tempUpdate();
        const std::map<std::string, int> asked = takeAsked();
        if (mountPoints() != before)
            continue;
        ++checked;
        EXPECT_EQ(asked.size(), before.size()) << "every listed volume, by its mount point";
        for (const auto& [path, count] : asked)
            EXPECT_EQ(count, 1) << path;
        EXPECT_EQ(asked.count("/"), 1u);
    }
    EXPECT_EQ(checked, 3) << "the volume list never held still for a tick";
    app->SysMenu->Close();
}

std::string fileText(const std::filesystem::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// With "UG" missing from the store, the default limit comes from the first real reading of the
// startup volume, and no unknown limit reaches the store as a number.
TEST_F(StartupReading, TheDefaultLimitWaitsForTheFirstReading)
{
    if (ProgramHost::preferencesTouched())
        GTEST_SKIP() << "the preference store was read earlier in this process; run the test alone";
    ProgramHost::touchPreferences();
    fw::Ref<class brenvik::App> app = newApp("Y");
    m_silent = true;
    app->ReadPrefs();
    EXPECT_FALSE(app->startupLimitKnown());
    EXPECT_EQ(app->UndreGrans, 0.0);
    app->tempUpdate();
    EXPECT_FALSE(app->startupLimitKnown());
    EXPECT_EQ(windows.opened, Opened{"welcomewin"});
    app->writePrefs();
    const std::filesystem::path file = ProgramHost::instance().preferenceFile();
    EXPECT_EQ(fileText(file).find("<key>UG</key>"), std::string::npos) << fileText(file);

    m_silent = false;
    app->tempUpdate();
    const double expected = brenvik::PreferenceKeys::defaultStartupLimit(
        int64_t(uint64_t(m_system.f_blocks) * m_system.f_frsize / 1024), 1000);
    EXPECT_TRUE(app->startupLimitKnown());
    EXPECT_EQ(app->UndreGrans, expected);
    EXPECT_EQ(app->VarningUtford, systemFreeBytes() / 1e9 < expected);
    app->writePrefs();
    EXPECT_NE(fileText(file).find("<key>UG</key>"), std::string::npos) << fileText(file);
    app->SysMenu->Close();
}

} // namespace
