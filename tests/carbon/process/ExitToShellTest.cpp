/*
 * Death tests require ExitToShell to end the process with exit code 1, whether it is called from
 * the main thread or from another thread.
 */
#include <Carbon/Processes.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace
{

TEST(ExitToShellDeathTest, EndsTheProcessAfterFlushingOutput)
{
    // Full buffering on stderr holds the text back until ExitToShell runs, so the match needs the
    // exit to flush it.
    EXPECT_EXIT(
        {
            static char buffer[256];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::fputs("last words", stderr);
            ExitToShell();
        },
        testing::ExitedWithCode(1), "last words");
}

TEST(ExitToShellDeathTest, WorksFromAnotherThread)
{
    EXPECT_EXIT(std::thread([] { ExitToShell(); }).join(), testing::ExitedWithCode(1), "");
}

} // namespace
