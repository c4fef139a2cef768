#include "TextMemo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

using brenvik::TextMemo;

// A texts-made counter beside the memo: what is asked again must cost nothing, what changed in
// any way the text could show must be made again.
TEST(TextMemo, MakesTheTextAgainOnlyWhenAnArgumentChangedExactly)
{
    TextMemo<fw::String, double, int32_t> memo;
    int made = 0;
    auto line = [&](const fw::String& name, double value, int32_t base) -> fw::String {
        return memo.text(
            [&] {
                ++made;
                return name + " " + fw::String(std::to_string(value)) + " " + fw::String(std::to_string(base));
            },
            name, value, base);
    };
    const struct {
        const char* why;
        fw::String name;
        double value;
        int32_t base;
        int madeAfter;
    } steps[] = {
        {"first", "Backup", 1.5, 1024, 1},
        {"the same", "Backup", 1.5, 1024, 1},
        {"another value", "Backup", 2.5, 1024, 2},
        {"another base", "Backup", 2.5, 1000, 3},
        {"a name that == calls equal (case-blind) but reads otherwise", "BACKUP", 2.5, 1000, 4},
        {"the same name in another encoding", fw::String::fromBytes("BACKUP", kRuntimeEncodingASCII), 2.5, 1000, 5},
        {"minus zero after ...", "BACKUP", -0.0, 1000, 6},
        {"... plus zero", "BACKUP", 0.0, 1000, 7},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        const fw::String text = line(step.name, step.value, step.base);
        EXPECT_EQ(made, step.madeAfter);
        EXPECT_TRUE(text.identical(step.name + " " + fw::String(std::to_string(step.value)) + " " +
                                   fw::String(std::to_string(step.base))));
    }
}

// A text that could not be made (its maker threw) is made again from the same arguments, never
// answered with the text of the arguments before.
TEST(TextMemo, ArgumentsWhoseTextFailedAreNotRemembered)
{
    TextMemo<double> memo;
    bool fail = false;
    auto title = [&](double value) -> fw::String {
        return memo.text(
            [&] {
                if (fail)
                    throw std::runtime_error("no text");
                return fw::String(std::to_string(value));
            },
            value);
    };
    EXPECT_TRUE(title(1.0).identical(fw::String(std::to_string(1.0))));
    fail = true;
    EXPECT_THROW(title(2.0), std::runtime_error);
    fail = false;
    EXPECT_TRUE(title(2.0).identical(fw::String(std::to_string(2.0))))
        << "the stale text of 1.0 came back";
}

} // namespace
