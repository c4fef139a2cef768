/*
 * Checks the volume information window: facts for the startup volume arrive from a worker, so each
 * test first waits for them. It then checks that the window shows whole numbers, Yes or No, and a
 * signature row. A volume index that is out of range clears every value but keeps the window.
 * Another choice reuses the same window where the user moved it, and the default button closes it.
 */
#include "FolderItem.h"
#include "InfoWin.h"
#include "ProgramWindows.h"
#include "StaticText.h"
#include "StringFunctions.h"
#include "WindowsFixture.h"
#include "plugins/VolumeInformationKWB.h"

#include <sys/statvfs.h>
#include <sys/vfs.h>

#include <regex>
#include <string>

namespace {

// The names of the StaticText controls that hold the shown values, spelled as the window names
// them.
const char* const kValues[] = {"vname",         "filecount", "foldercount",    "totalbytes",     "freebytes",
                               "blocksize",     "totalblocks", "freeblocks",   "defaultvolume",  "filesopen",
                               "Hardwarelocked", "Softwarelocked", "Signature"};

class InfoWinTest : public WindowsFixture {
protected:
    // An empty Ref when no such window is open.
    static fw::Ref<class brenvik::InfoWin> shown() { return fw::findWindow<class brenvik::InfoWin>(); }

    // Needs the window open; shown() is dereferenced directly.
    static std::string value(const char* name) { return shown()->control<fw::StaticText>(name).Text().toUtf8(); }

    // The volume facts come from a worker that statvfs never blocks: wait until "/" answered.
    static void waitForStartupVolume()
    {
        const fw::Ref<fw::FolderItem> root = fw::Volume(0);
        ASSERT_TRUE(root);
        // Polls up to 200 times at 10 ms, about two seconds, before failing.
        for (int i = 0; i < 200 && !brenvik::VolumeInformationKWB::of(root); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(brenvik::VolumeInformationKWB::of(root)) << "no facts for /";
    }
};

TEST_F(InfoWinTest, YesnoHasTwoWords)
{
    EXPECT_EQ(brenvik::InfoWin::yesno(true).toUtf8(), "Yes");
    EXPECT_EQ(brenvik::InfoWin::yesno(false).toUtf8(), "No");
}

TEST_F(InfoWinTest, ShowsTheStartupVolumesFactsInWholeNumbers)
{
    waitForStartupVolume();
    brenvik::ProgramWindows::showVolymInfo(0);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(shown()->Visible());
    EXPECT_EQ(value("vname"), fw::Volume(0)->DisplayName().toUtf8());

    struct statvfs fs {};
    ASSERT_EQ(::statvfs("/", &fs), 0);
    // Total bytes are shown exactly, as a whole number with no grouping or units.
    EXPECT_EQ(value("totalbytes"), std::to_string(uint64_t(fs.f_blocks) * fs.f_frsize));
    const std::regex digits("[0-9]+");
    for (const char* name : {"filecount", "foldercount", "freebytes", "blocksize", "totalblocks", "freeblocks"})
        EXPECT_TRUE(std::regex_match(value(name), digits)) << name << ": " << value(name);
    EXPECT_EQ(value("defaultvolume"), "Yes");
    for (const char* name : {"filesopen", "Hardwarelocked", "Softwarelocked"})
        EXPECT_TRUE(value(name) == "Yes" || value(name) == "No") << name << ": " << value(name);

    // The signature's number is the file system's type; the character after it has that whole
    // number as its code (for ext4, 0xEF53, one character and not the two bytes' letters).
    struct statfs type {};
    ASSERT_EQ(::statfs("/", &type), 0);
    // Wrapped through uint32 as the plug-in does, so a large type shows as a negative number.
    const int32_t signature = int32_t(uint32_t(type.f_type));
    const std::string tail = ", " + std::to_string(signature) + " (" + fw::Chr(signature).toUtf8() + ")";
    const std::string row = value("Signature");
    ASSERT_GT(row.size(), tail.size());
    EXPECT_EQ(row.substr(row.size() - tail.size()), tail);
    // Everything before the tail must be a whole, possibly negative, number.
    EXPECT_TRUE(std::regex_match(row.substr(0, row.size() - tail.size()), std::regex("-?[0-9]+"))) << row;
}

TEST_F(InfoWinTest, AVanishedVolumeLeavesNoStaleFacts)
{
    waitForStartupVolume();
    brenvik::ProgramWindows::showVolymInfo(0);
    const fw::Ref<class brenvik::InfoWin> w = shown();
    ASSERT_TRUE(w);
    ASSERT_FALSE(value("totalbytes").empty());

    // VolumeCount is one past the last index; 995 is far out of range and -1 is negative. Each
    // must clear every value in the same visible window.
    for (int32_t gone : {fw::VolumeCount(), 995, -1}) {
        brenvik::ProgramWindows::showVolymInfo(gone);
        EXPECT_EQ(shown(), w) << gone;
        EXPECT_TRUE(w->Visible());
        for (const char* name : kValues)
            EXPECT_EQ(value(name), "") << gone << ": " << name;
    }
}

TEST_F(InfoWinTest, AFurtherChoiceReusesTheWindowWhereTheUserLeftIt)
{
    waitForStartupVolume();
    brenvik::ProgramWindows::showVolymInfo(0);
    const fw::Ref<class brenvik::InfoWin> w = shown();
    ASSERT_TRUE(w);
    // Moves the window so the reuse below can be checked against this position.
    w->setLeft(21);
    w->setTop(43);
    brenvik::ProgramWindows::showVolymInfo(fw::VolumeCount() - 1);
    EXPECT_EQ(shown(), w);
    // openCount comes from the fixture and counts open windows of that class.
    EXPECT_EQ(openCount<class brenvik::InfoWin>(), 1u);
    EXPECT_EQ(w->Left(), 21);
    EXPECT_EQ(w->Top(), 43);
    EXPECT_EQ(value("vname"), fw::Volume(fw::VolumeCount() - 1)->DisplayName().toUtf8());

    // The default button must report that it was pressed and must close the window.
    EXPECT_TRUE(w->pressDefaultButton());
    EXPECT_TRUE(w->isClosed());
    EXPECT_FALSE(shown());
}

} // namespace
