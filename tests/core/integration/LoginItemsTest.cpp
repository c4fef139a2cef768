/*
 * Tests App's login-item handling through the real login-item library, working on the
 * ProgramHost's autostart folder, which is removed before each test. entryNames reads the list
 * back through the library, and addForeignEntry writes .desktop files by hand to stand for entries
 * made elsewhere. DealWithLoginItems adds the entry once for "Yes", removes every entry of that
 * name for "no" in any case, and leaves the list alone for any other setting. Names are matched
 * without regard to case.
 */
#include "App.h"
#include "AppBundleFolder.h"
#include "CoreTestSupport.h"
#include "ProgramHost.h"
#include "plugins/LoginItemFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The login item through the vendor's real login-item library, in the process's own autostart
// folder. The test program lies in a bundle of its own, BrenvikTest.app, so its entry name is
// "BrenvikTest.app".
class LoginItems : public testing::Test {
protected:
    static void SetUpTestSuite() { ProgramHost::instance(); }
    void SetUp() override
    {
        ProgramHost::instance();
        // Removing the whole folder makes each test start with no entries, whatever the test
        // before it left.
        fs::remove_all(ProgramHost::instance().autostartFolder());
    }

    static std::vector<std::string> entryNames()
    {
        std::vector<std::string> names;
        // The list is read again on every call, so each check sees the folder as it is now.
        for (int32_t i = 0; i < brenvik::CountOfLoginItemsKWB(false); ++i)
            names.push_back(brenvik::LoginItemPropertyAtIndexKWB(2, i, false).toUtf8());
        return names;
    }

    static void addForeignEntry(const char* file, const char* name)
    {
        fs::create_directories(ProgramHost::instance().autostartFolder());
        // The Exec path lies outside the test bundle, so these tests show that an entry is matched
        // by its Name alone.
        std::ofstream(ProgramHost::instance().autostartFolder() / file)
            << "[Desktop Entry]\nType=Application\nName=" << name
            << "\nExec=/opt/elsewhere/BrenvikTest.app/Contents/MacOS/BrenvikTest\n";
    }

    fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
};

TEST_F(LoginItems, TheBundleIsThreeLevelsAboveTheProgram)
{
    const fw::Ref<fw::FolderItem> bundle = brenvik::AppBundleFolder();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->DisplayName().toUtf8(), "BrenvikTest.app");
}

TEST_F(LoginItems, YesAddsTheEntryOnceAndNoRemovesIt)
{
    EXPECT_FALSE(app->LoginItemsExists());
    app->LoginItemSet = "Yes";
    app->DealWithLoginItems();
    // The second call must add nothing, since the entry already exists.
    app->DealWithLoginItems();
    EXPECT_EQ(entryNames(), std::vector<std::string>{"BrenvikTest.app"});
    EXPECT_TRUE(app->LoginItemsExists());

    app->LoginItemSet = "no";
    app->DealWithLoginItems();
    EXPECT_TRUE(entryNames().empty());
    app->DealWithLoginItems();
    EXPECT_TRUE(entryNames().empty());
}

TEST_F(LoginItems, OtherSettingsLeaveTheListAlone)
{
    for (const char* setting : {"", "maybe"}) {
        app->LoginItemSet = setting;
        app->DealWithLoginItems();
        EXPECT_TRUE(entryNames().empty()) << setting;
    }
    // Under a setting that is neither yes nor no, even an entry bearing the program's name is
    // kept.
    addForeignEntry("old.desktop", "BrenvikTest.app");
    app->LoginItemSet = "maybe";
    app->DealWithLoginItems();
    EXPECT_EQ(entryNames().size(), 1u);
}

TEST_F(LoginItems, AnEntryOfTheSameNameInAnyCaseCountsAsPresent)
{
    addForeignEntry("copy.desktop", "brenviktest.APP");
    addForeignEntry("other.desktop", "Something Else");
    EXPECT_TRUE(app->LoginItemsExists());
    app->LoginItemSet = "Yes";
    app->DealWithLoginItems();
    EXPECT_EQ(entryNames().size(), 2u); // nothing added
}

// "No" must remove every entry with the name, not only the first it finds.
TEST_F(LoginItems, TwoEntriesOfTheNameAreBothFoundAndNoRemovesThem)
{
    addForeignEntry("a.desktop", "BrenvikTest.app");
    addForeignEntry("b.desktop", "BrenvikTest.app");
    EXPECT_TRUE(app->LoginItemsExists());
    app->LoginItemSet = "No";
    app->DealWithLoginItems();
    EXPECT_TRUE(entryNames().empty());
}

} // namespace
