/*
 * Checks the status menu's helpers, which need no running program: the volume and total lines, the
 * double-to-integer conversion, how each menu id maps to a choice and a window, quitting, and the
 * fixed entries. Dispatch tests watch through a WindowRecorder, which lists every window that
 * opens while it exists. fw::QuitSequence is shared by the whole process, so the quit test resets
 * it before it starts and again after it ends.
 */
#include "CoreTestSupport.h"
#include "Exceptions.h"
#include "QuitSequence.h"
#include "SizeText.h"
#include "StatusMenu.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using brenvik::StatusMenu;
using Choice = StatusMenu::Choice;

struct SizeCase {
    double freeBytes;
    int32_t base;
    const char* text;
};

// The unit changes to GB at 2^30 bytes whatever the base, and the base is only the divisor. For
// example, 1073741823 bytes with base 1000 is 1073741823 / 1000^2 = 1073.74 MB, but 1073741824 /
// 1000^3 = 1.07 GB. A value below one prints with no leading zero (".00"), and GB is the largest
// unit.
TEST(VolumeLine, MegabytesBelowTwoToTheThirtyBytesWhateverTheBase)
{
    const SizeCase cases[] = {
        {1073741824.0, 1024, "Disk 1.00 GB"},
        {1073741823.0, 1024, "Disk 1024.00 MB"},
        {1073741824.0, 1000, "Disk 1.07 GB"},
        {1073741823.0, 1000, "Disk 1073.74 MB"},
        {1000000000.0, 1000, "Disk 1000.00 MB"},
        {0.0, 1000, "Disk .00 MB"},
        {500e9, 1000, "Disk 500.00 GB"},
        {3.5e12, 1000, "Disk 3500.00 GB"}, // past 2 TiB
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(StatusMenu::volumeLine("Disk", c.freeBytes, c.base).toUtf8(), c.text)
            << c.freeBytes << " bytes, base " << c.base;
}

// The byte count is divided by base cubed: (3 << 40) / 1024^3 = 3072.00, and 500000000 / 1000^3 =
// .50.
TEST(TotalLine, IsAlwaysInGigabytes)
{
    EXPECT_EQ(StatusMenu::totalLine(500000000, 1000).toUtf8(), "Total Free Space .50 GB");
    EXPECT_EQ(StatusMenu::totalLine(0, 1024).toUtf8(), "Total Free Space .00 GB");
    EXPECT_EQ(StatusMenu::totalLine(int64_t(3) << 40, 1024).toUtf8(), "Total Free Space 3072.00 GB");
}

// The conversion truncates toward zero (-2.5 gives -2), turns NaN into 0 and clamps values out of
// range to the int64 limits.
TEST(SizeText, DoublesBecomeSixtyFourBitIntegersSafely)
{
    EXPECT_EQ(brenvik::toInt64(1073741823.9), 1073741823);
    EXPECT_EQ(brenvik::toInt64(-2.5), -2);
    EXPECT_EQ(brenvik::toInt64(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(brenvik::toInt64(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(brenvik::toInt64(-1e300), std::numeric_limits<int64_t>::min());
}

// Ids up to 995, negatives included, open the information window named after that id, 996 to 999
// are the fixed entries, and any id above 999 is ignored.
TEST(MenuDispatch, EveryIdFindsItsWindowOrNothing)
{
    const struct {
        int32_t id;
        Choice choice;
        const char* window; // what the dispatch opens; empty for nothing
    } cases[] = {
        {0, Choice::VolumeInformation, "InfoWin:0"},
        {3, Choice::VolumeInformation, "InfoWin:3"},
        {995, Choice::VolumeInformation, "InfoWin:995"},
        {-1, Choice::VolumeInformation, "InfoWin:-1"},
        {996, Choice::About, "AboutWin"},
        {997, Choice::Donate, "donatewin"},
        {998, Choice::Preferences, "PrefWin"},
        {999, Choice::Quit, ""},
        {1000, Choice::Ignored, ""},
        {std::numeric_limits<int32_t>::max(), Choice::Ignored, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusMenu::choiceFor(c.id), c.choice) << c.id;
        // Quit opens no window and sets the process-wide quit state, so it is checked on its own
        // in the next test.
        if (c.choice == Choice::Quit)
            continue; // below
        WindowRecorder recorder;
        StatusMenu::dispatch(c.id);
        const std::vector<std::string> expected =
            std::string(c.window).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.window};
        EXPECT_EQ(recorder.opened, expected) << c.id;
    }
}

TEST(MenuDispatch, QuitAsksTheFrameworkToQuitWithExitCodeZero)
{
    WindowRecorder recorder;
    fw::QuitSequence::reset();
    // A request already waiting with code 5 shows that dispatching 999 replaces it with 0, not
    // that 0 merely happens to be the default.
    fw::QuitSequence::request(5); // a request already waiting takes the newest code
    StatusMenu::dispatch(999);
    EXPECT_EQ(fw::QuitSequence::exitCode(), 0);
    EXPECT_TRUE(recorder.opened.empty());
    fw::QuitSequence::reset(); // the waiting request is dropped
}

TEST(MenuDispatch, AWindowThatIsNotPartOfTheProgramRaisesTheFrameworksException)
{
    WindowRecorder recorder;
    // With the About opener cleared, dispatch must throw fw::NilObjectException rather than skip
    // the call without a sound.
    brenvik::ProgramWindows::openers().showAboutWin = nullptr;
    EXPECT_THROW(StatusMenu::dispatch(996), fw::NilObjectException);
}

TEST(FixedEntries, FollowTheTotalInOrderWithTheirIds)
{
    std::vector<std::string> seen;
    // A separator is written as "-", and any other entry as text=id; the id is read only for
    // entries that are not separators.
    for (const StatusMenu::FixedEntry& e : StatusMenu::kEntriesAfterTotal)
        seen.push_back(e.separator ? "-" : std::string(e.text) + "=" + std::to_string(*e.id));
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "Preferences=998", "-", "About Brenvik=996", "Donate=997", "-",
                                              "Quit=999"}));
}

} // namespace
