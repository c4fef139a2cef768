// The program's start where Cocoa cannot be loaded. This test program runs only as a child of
// core_program_test (OpenTest.cpp), under a frameworks root without Cocoa.framework; ctest does
// not run it alone.
#include "App.h"
#include "Clock.h"
#include "MsgBoxRecorder.h"
#include "ProgramHost.h"
#include "QuitSequence.h"
#include "UptimeClock.h"
#include "WatchedVolumeSource.h"
#include "plugins/CocoaStatusItemKWB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The message is shown once and a quit with exit code 0 is asked for; Open then goes on with
// the settings, the icon, the first title, the first tick, the timer, the login item and the
// uptime item all the same.
TEST(OpenWithoutCocoa, SaysSoOnceAsksToQuitAndStillDoesEveryStep)
{
    ProgramHost& host = ProgramHost::instance();
    ASSERT_FALSE(brenvik::CocoaStatusItemKWB::create()->Available()) << "Cocoa was found: run under the test's root";
    host.writePreferenceFile("<key>FirstTime</key><string>nope</string>\n"
                             "<key>AutoLG</key><string>Yes</string>\n"
                             "<key>ShowUptime</key><string>Yes</string>\n");
    WindowRecorder windows;
    fw::MsgBoxRecorder messages;
    fw::QuitSequence::reset();
    fw::QuitSequence::request(5); // a quit already asked for takes the newest code
    fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
    auto source = std::make_unique<WatchedVolumeSource>();
    WatchedVolumeSource& volumes = *source;
    volumes.startupFree = 150e9;
    volumes.startupFreeKB = 149000000;
    volumes.startupSizeKB = 500000000;
    volumes.volumes = {brenvik::VolumeReading{"File System", 150e9, true}};
    app->setVolumeSource(std::move(source));

    app->Open.raise();
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.count("Error! Cocoa is not loaded. This app will not work"), 1);
    EXPECT_EQ(fw::QuitSequence::exitCode(), 0);
    EXPECT_EQ(app->LoginItemSet.toUtf8(), "Yes"); // the settings
    EXPECT_TRUE(windows.opened.empty());
    ASSERT_NE(app->menybilden, nullptr); // the icon
    EXPECT_EQ(app->menybilden->Width(), 14);
    EXPECT_FALSE(app->menybildenstring.isEmpty());
    EXPECT_EQ(volumes.freeKilobyteReads, 1); // the first title
    EXPECT_EQ(volumes.startupReads, 1); // the first tick, which built the menu's items
    EXPECT_GT(app->items.size(), 1u);
    ASSERT_NE(app->ClockCount, nullptr);
    EXPECT_EQ(app->ClockCount->Mode(), 2);
    std::error_code noFolder;
    EXPECT_EQ(std::distance(fs::directory_iterator(host.autostartFolder(), noFolder), {}), 1); // the login item
    EXPECT_NE(app->SysUptime, nullptr); // the uptime item
    EXPECT_NE(app->UptimeCount, nullptr);
    fw::QuitSequence::reset();
}

} // namespace
