/*
 * Checks GetCurrentThread: the main thread gets kApplicationThreadID and a null argument gets
 * paramErr, while other threads get stable IDs above it.
 */
#include <Carbon/Threads.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace
{

TEST(GetCurrentThread, TheMainThreadIsTheApplicationThread)
{
    ThreadID id = kNoThreadID;
    ASSERT_EQ(GetCurrentThread(&id), noErr);
    EXPECT_EQ(id, ThreadID(kApplicationThreadID));
    EXPECT_EQ(GetCurrentThread(nullptr), paramErr);
}

TEST(GetCurrentThread, OtherThreadsGetDistinctStableIds)
{
    std::set<ThreadID> ids;
    // Each thread is joined before the next starts, so three distinct IDs show that an ended
    // thread's ID is not handed on.
    for (int i = 0; i < 3; ++i) {
        std::thread([&] {
            ThreadID first = kNoThreadID, second = kNoThreadID;
            GetCurrentThread(&first);
            GetCurrentThread(&second);
            EXPECT_EQ(first, second);
            EXPECT_GT(first, ThreadID(kApplicationThreadID));
            ids.insert(first);
        }).join();
    }
    EXPECT_EQ(ids.size(), 3u);
}

} // namespace
