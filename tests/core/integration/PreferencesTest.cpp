/*
 * Tests App::ReadPrefs and writePrefs through the real preference library, using hand-written
 * plist files at ProgramHost::preferenceFile. The library reads a domain only once per process, so
 * the first test that claims the store runs and any later one in the same process is skipped.
 * newApp gives each App a fake volume source with a startup size, because the default limit "UG"
 * is derived from it. The tests cover defaults, a save and reload, values of the wrong type, the
 * order keys are applied in, the first-run marker and a failed save.
 */
#include "App.h"
#include "CoreTestSupport.h"
#include "MsgBoxRecorder.h"
#include "ProgramHost.h"
#include "ProgramWindows.h"
#include "WatchedVolumeSource.h"
#include "plugins/FactsFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Opened = std::vector<std::string>;

// The store through the vendor's real preference library. The library reads a domain once per
// process, so each test that needs a store of its own is skipped when another test of the same
// process read it first (ctest runs every test in a process of its own).
class Preferences : public testing::Test {
protected:
    void SetUp() override
    {
        ProgramHost::instance();
        // The check must come before the mark, so that only the first test in a process runs.
        if (ProgramHost::preferencesTouched())
            GTEST_SKIP() << "the preference store was read earlier in this process; run the test alone";
        ProgramHost::touchPreferences();
    }

    fw::Ref<class brenvik::App> newApp()
    {
        fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
        auto volumes = std::make_unique<FakeVolumeSource>();
        // With this size and base 1000 the default limit comes out at 100.0, as the first test
        // expects.
        volumes->startupSizeKB = 500000000;
        app->setVolumeSource(std::move(volumes));
        app->bytesvalue = 1000;
        return app;
    }

    void writeStore(const std::string& entries) { ProgramHost::instance().writePreferenceFile(entries); }

    static std::string fileText(const fs::path& path)
    {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    WindowRecorder windows;
};

TEST_F(Preferences, AnEmptyStoreGivesTheDefaultsAndOneSaveKeepsEverySetting)
{
    fw::Ref<class brenvik::App> app = newApp();
    app->ReadPrefs();
    // An empty store has no "FirstTime", so reading it opens the welcome window once.
    EXPECT_EQ(windows.opened, Opened{"welcomewin"});
    EXPECT_EQ(app->UndreGrans, 100.0);
    EXPECT_EQ(app->warningsound.toUtf8(), "YES");
    EXPECT_EQ(app->emailReference.toUtf8(), brenvik::ComputernameKWB().toUtf8());
    EXPECT_EQ(app->smtpport, 25);
    EXPECT_TRUE(app->SuperAllVol);

    app->UndreGrans = 7.5;
    app->Fontsized = 18;
    app->SavedCol = fw::Color{255, 0, 128};
    app->emailWarn = true;
    // The characters &, < and > must come back unchanged from the XML file.
    app->emailPassword = "p&ss<word>";
    app->OtherVolumesString = "Backup:Photos:";
    app->ShowIcon = false;
    fw::MsgBoxRecorder messages;
    app->writePrefs();
    EXPECT_TRUE(messages.texts().empty());

    const fs::path file = ProgramHost::instance().preferenceFile();
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The saved file must be readable and writable by its owner only, since it holds the email
    // password.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = fileText(file);
    for (const char* key : {"UG", "AutoLG", "FontS", "Col", "UseDefa", "ShowUptime", "FirstTime", "Sounds",
                            "Emailwarning", "EmailSMTPauth", "EmailEmail", "EmailSMTP", "EmailReference",
                            "EmailUsername", "EmailPassword", "UGA", "OthersChecked", "SuperAllDisks",
                            "OthersDrives", "SMTPport", "ShowIcon"})
        EXPECT_NE(text.find(std::string("<key>") + key + "</key>"), std::string::npos) << key;
    // After a read, "FirstTime" is stored as "nope". The pattern allows whitespace between key and
    // value because the library formats the file itself.
    EXPECT_TRUE(std::regex_search(text, std::regex("<key>FirstTime</key>\\s*<string>nope</string>")));
    EXPECT_TRUE(std::regex_search(text, std::regex("<key>UG</key>\\s*<string>7.5</string>")));
    EXPECT_TRUE(std::regex_search(text, std::regex("<key>Col</key>\\s*<string>255,0,128</string>")));
    // Booleans are stored as <true/> or <false/>, not as strings.
    EXPECT_TRUE(std::regex_search(text, std::regex("<key>Emailwarning</key>\\s*<true/>")));
    EXPECT_TRUE(std::regex_search(text, std::regex("<key>ShowIcon</key>\\s*<false/>")));

    // The recorder is cleared so that the second read's lack of a welcome window can be seen.
    windows.opened.clear();
    fw::Ref<class brenvik::App> again = newApp();
    again->ReadPrefs();
    EXPECT_TRUE(windows.opened.empty());
    EXPECT_EQ(again->UndreGrans, 7.5);
    EXPECT_EQ(again->Fontsized, 18);
    EXPECT_EQ(again->SavedCol, (fw::Color{255, 0, 128}));
    EXPECT_TRUE(again->emailWarn);
    EXPECT_EQ(again->emailPassword.toUtf8(), "p&ss<word>");
    EXPECT_EQ(again->OtherVolumesString.toUtf8(), "Backup:Photos:");
    EXPECT_FALSE(again->ShowIcon);
}

// Each value of the wrong type falls back to its default: UG 100, FontS 13 and ShowIcon true. A
// Boolean "FirstTime" opens the welcome window. Text keys such as AutoLG keep any string, and
// SMTPport and Col are parsed from strings.
TEST_F(Preferences, ValuesOfAnotherTypeCountAsMissing)
{
    writeStore("<key>UG</key><true/>\n"
               "<key>FontS</key><real>14</real>\n"
               "<key>ShowIcon</key><string>no</string>\n"
               "<key>FirstTime</key><false/>\n"
               "<key>AutoLG</key><string>maybe</string>\n"
               "<key>SMTPport</key><string>587</string>\n"
               "<key>Col</key><string>1,2,3</string>\n");
    fw::Ref<class brenvik::App> app = newApp();
    app->ReadPrefs();
    EXPECT_EQ(windows.opened, Opened{"welcomewin"}); // a Boolean is no text
    EXPECT_EQ(app->UndreGrans, 100.0);
    EXPECT_EQ(app->Fontsized, 13);
    EXPECT_TRUE(app->ShowIcon);
    EXPECT_EQ(app->LoginItemSet.toUtf8(), "maybe");
    EXPECT_EQ(app->smtpport, 587);
    EXPECT_EQ(app->SavedCol, (fw::Color{1, 2, 3}));
}

// ReadPrefs applies the keys in a fixed order: "SMTPport" before the "UG" default is computed,
// "FirstTime" (the first-run window) after "ShowUptime" and before "Sounds".
TEST_F(Preferences, TheKeysAreAppliedInTheirOrder)
{
    writeStore("<key>SMTPport</key><string>587</string>\n"
               "<key>ShowUptime</key><string>Yes</string>\n"
               "<key>Sounds</key><string>No</string>\n");
    fw::Ref<class brenvik::App> app = newApp();
    auto volumes = std::make_unique<WatchedVolumeSource>();
    volumes->startupSizeKB = 500000000;
    std::optional<int32_t> portAtTheDefault;
    // onSize runs when the startup size is read, which is when the UG default is computed, so it
    // records the port in force at that moment.
    volumes->onSize = [&] { portAtTheDefault = app->smtpport; };
    app->setVolumeSource(std::move(volumes));
    std::optional<std::pair<std::string, std::string>> uptimeAndSoundAtTheWindow;
    // The welcome opener records the uptime and sound settings when the window opens: uptime is
    // already "Yes", sound is still empty.
    brenvik::ProgramWindows::openers().showWelcomewin = [&] {
        uptimeAndSoundAtTheWindow = {app->uptimeItemSet.toUtf8(), app->warningsound.toUtf8()};
    };
    app->ReadPrefs();
    EXPECT_EQ(portAtTheDefault, 587);
    EXPECT_EQ(app->UndreGrans, 100.0);
    EXPECT_EQ(uptimeAndSoundAtTheWindow, std::make_pair(std::string("Yes"), std::string()));
    EXPECT_EQ(app->warningsound.toUtf8(), "No");
}

TEST_F(Preferences, AnEmptyFirstRunMarkerOpensNoFirstRunWindow)
{
    // A marker that is present but empty still counts as present, so no welcome window opens.
    writeStore("<key>FirstTime</key><string></string>\n");
    newApp()->ReadPrefs();
    EXPECT_TRUE(windows.opened.empty());
}

TEST_F(Preferences, AStoreThatCannotBeWrittenSaysSoOncePerSaveAndKeepsTheSettings)
{
    // A folder in the file's place makes the save fail. The test expects one message, the settings
    // kept in memory and the folder left as it was.
    fs::create_directories(ProgramHost::instance().preferenceFile()); // a folder in the file's place
    fw::Ref<class brenvik::App> app = newApp();
    app->ReadPrefs();
    app->UndreGrans = 3;
    fw::MsgBoxRecorder messages;
    app->writePrefs();
    EXPECT_EQ(messages.count("Failed to save data to preference file for some strange reason."), 1);
    EXPECT_EQ(app->UndreGrans, 3.0);
    EXPECT_TRUE(fs::is_directory(ProgramHost::instance().preferenceFile()));
}

} // namespace
