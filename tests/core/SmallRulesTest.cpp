/*
 * Checks two small pure rules: the uptime title made from a tick count, and when the login item is
 * added or removed and how its entry is recognised in a list.
 */
#include "LoginItemRule.h"
#include "UptimeTitle.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using brenvik::LoginItemRule;
using Action = LoginItemRule::Action;

// At 60 ticks a second an hour is 216000 ticks; the largest int32 count, 2147483647, is 9942 whole
// hours, which is 414 days and 6 hours.
constexpr int32_t kHour = 60 * 60 * 60; // ticks

TEST(UptimeTitle, WholeDaysAndTheHoursPastThem)
{
    const struct {
        int32_t ticks;
        const char* title;
    } cases[] = {
        {0, "Uptime 0d 0h"},
        {kHour - 1, "Uptime 0d 0h"},
        {kHour, "Uptime 0d 1h"},
        {24 * kHour - 1, "Uptime 0d 23h"},
        {24 * kHour, "Uptime 1d 0h"},
        {100 * kHour + 59 * 60 * 60, "Uptime 4d 4h"}, // the minutes are dropped
        {std::numeric_limits<int32_t>::max(), "Uptime 414d 6h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(brenvik::uptimeTitle(c.ticks).toUtf8(), c.title) << c.ticks;
}

TEST(LoginItemRule, AddsOrRemovesOnlyForTheTwoListedWords)
{
    // Only yes or no, in any case, lead to an action, and only when it would change something: yes
    // adds a missing entry, no removes a present one, and empty or other text does nothing.
    const struct {
        bool present;
        const char* setting;
        Action action;
    } cases[] = {
        {false, "Yes", Action::Add},   {false, "yes", Action::Add},      {false, "No", Action::None},
        {true, "No", Action::Remove},  {true, "NO", Action::Remove},     {true, "Yes", Action::None},
        {false, "", Action::None},     {true, "", Action::None},         {false, "maybe", Action::None},
        {true, "maybe", Action::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginItemRule::action(c.present, c.setting), c.action) << c.present << " " << c.setting;
}

TEST(LoginItemRule, AnEntryCountsByNameWhateverItsCase)
{
    // entryName appends .app, and listed matches a whole entry without regard to case, so Brenvik
    // without the suffix does not count while duplicate entries still do.
    const fw::String name = LoginItemRule::entryName("Brenvik");
    EXPECT_EQ(name.toUtf8(), "Brenvik.app");
    EXPECT_FALSE(LoginItemRule::listed({}, name));
    EXPECT_FALSE(LoginItemRule::listed({"Other.app", "Brenvik"}, name));
    EXPECT_TRUE(LoginItemRule::listed({"Other.app", "brenvik.APP"}, name));
    EXPECT_TRUE(LoginItemRule::listed({"Brenvik.app", "Brenvik.app"}, name));
}

} // namespace
