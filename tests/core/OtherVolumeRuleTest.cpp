/*
 * Table-driven checks of OtherVolumeRule::warningCalls, which gives how many times to call the
 * other-volume warning for one volume, given its name, its free space in gigabytes and whether it
 * is the startup volume. Each case's name field becomes the suffix of its test's name.
 */
#include "OtherVolumeRule.h"

#include <gtest/gtest.h>

namespace {

using brenvik::OtherVolumeRule;

struct RuleCase {
    const char* name;
    OtherVolumeRule rule;
    const char* volume;
    double freeGigabytes;
    bool startup;
    int32_t calls;
};

class OtherVolumes : public testing::TestWithParam<RuleCase> {};

TEST_P(OtherVolumes, CallTheWarningAsOftenAsTheRuleSays)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(c.rule.warningCalls(c.volume, c.freeGigabytes, c.startup), c.calls);
}

// kAll warns for any volume below 100 gigabytes; kListed does so only for the names in its
// colon-separated list, which match without regard to case.
const OtherVolumeRule kAll{true, true, 100, ""};
const OtherVolumeRule kListed{true, false, 100, "Backup:Photos:"};

// The count is the number of matching fields, so a name listed twice gives 2. The trailing colon
// leaves an empty last field, which an empty name matches, while an empty list has no fields at
// all.
INSTANTIATE_TEST_SUITE_P(
    Rebuild, OtherVolumes,
    testing::Values(
        RuleCase{"NotCheckedTestsNothing", {false, true, 100, ""}, "Backup", 1, false, 0},
        RuleCase{"StartupVolumeIsNeverWarned", kAll, "File System", 1, true, 0},
        RuleCase{"EveryVolumeBelowTheLimit", kAll, "Backup", 99.99, false, 1},
        RuleCase{"EqualToTheLimitIsNotBelow", kAll, "Backup", 100, false, 0},
        RuleCase{"ListedName", kListed, "Photos", 1, false, 1},
        RuleCase{"ListedNameInOtherCase", kListed, "bACKUP", 1, false, 1},
        RuleCase{"UnlistedName", kListed, "Music", 1, false, 0},
        RuleCase{"ListedButAboveTheLimit", kListed, "Photos", 150, false, 0},
        RuleCase{"ANameListedTwiceIsCalledTwice", {true, false, 100, "Backup:Photos:backup:"}, "Backup", 1, false,
                 2},
        RuleCase{"AnEmptyNameMatchesTheEmptyLastField", kListed, "", 1, false, 1},
        RuleCase{"AnEmptyListHasNoFields", {true, false, 100, ""}, "", 1, false, 0},
        RuleCase{"APartOfANameIsNoMatch", kListed, "Back", 1, false, 0}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

} // namespace
