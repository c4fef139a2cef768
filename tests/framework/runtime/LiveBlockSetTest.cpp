#include "LiveBlockSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using fw::LiveBlockSet;

// Fake 16-byte-aligned block addresses; they are only compared, never read.
const void* block(uintptr_t n)
{
    return reinterpret_cast<const void*>((n + 1) * 16);
}

// Inserts `count` blocks, erases those the rule picks (in the given order), then checks that
// every block is found exactly when it is still in: an erase must never hide a block that
// shares its run.
void checkAfterErasing(std::size_t count, const std::vector<uintptr_t>& eraseOrder)
{
    LiveBlockSet set;
    std::set<uintptr_t> in;
    for (uintptr_t n = 0; n < count; ++n) {
        set.insert(block(n));
        in.insert(n);
    }
    for (uintptr_t n : eraseOrder) {
        set.erase(block(n));
        in.erase(n);
    }
    EXPECT_EQ(set.size(), in.size());
    for (uintptr_t n = 0; n < count + 8; ++n)
        EXPECT_EQ(set.contains(block(n)), in.count(n) == 1) << "block " << n;
}

TEST(LiveBlockSet, FindsExactlyTheBlocksLeftAcrossGrowthAndErasures)
{
    struct Case {
        const char* name;
        std::size_t count;
        std::vector<uintptr_t> erase;
    };
    std::vector<uintptr_t> everyThird, backwards, all;
    for (uintptr_t n = 0; n < 3000; n += 3)
        everyThird.push_back(n);
    for (uintptr_t n = 3000; n-- > 0;)
        if (n % 2 == 0)
            backwards.push_back(n);
    for (uintptr_t n = 0; n < 100; ++n)
        all.push_back(n);
    const Case cases[] = {
        {"none erased, the table grown several times", 3000, {}},
        {"every third erased", 3000, everyThird},
        {"even ones erased from the end", 3000, backwards},
        {"all erased", 100, all},
        {"unknown ones erased", 10, {50, 60, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkAfterErasing(c.count, c.erase);
    }
}

TEST(LiveBlockSet, RefusesNullAndTakesABlockOnce)
{
    LiveBlockSet set;
    EXPECT_FALSE(set.contains(nullptr));
    set.insert(block(1));
    set.insert(block(1));
    EXPECT_EQ(set.size(), 1u);
    set.erase(block(1));
    EXPECT_FALSE(set.contains(block(1)));
    EXPECT_EQ(set.size(), 0u);
}

TEST(LiveBlockSet, ReusedAddressesAfterChurnAreFoundAgain)
{
    // What a program's tick does: the same few addresses made and freed over and over.
    LiveBlockSet set;
    for (int round = 0; round < 1000; ++round) {
        for (uintptr_t n = 0; n < 40; ++n)
            set.insert(block(n * 7 + uintptr_t(round % 3)));
        for (uintptr_t n = 0; n < 40; ++n)
            ASSERT_TRUE(set.contains(block(n * 7 + uintptr_t(round % 3))));
        for (uintptr_t n = 40; n-- > 0;)
            set.erase(block(n * 7 + uintptr_t(round % 3)));
    }
    EXPECT_EQ(set.size(), 0u);
}

} // namespace
