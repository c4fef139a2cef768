/*
 * Checks that a MsgBoxRecorder catches MsgBox calls from any thread and counts texts by exact
 * match. An inner recorder takes the calls while it lives and then hands back to the one before
 * it. In an offscreen session without a recorder, MsgBox returns without waiting.
 */
#include "MsgBox.h"
#include "GuiSession.h"
#include "MsgBoxRecorder.h"

#include <gtest/gtest.h>

#include <thread>

TEST(MsgBox, RecorderAnswersAndCountsEveryBoxFromAnyThread)
{
    fw::GuiSession::ensure();
    fw::MsgBoxRecorder recorder;
    fw::MsgBox("Error! Cocoa is not loaded. This app will not work");
    // The worker thread is joined before counting, so its box has been recorded by then.
    std::thread([] { fw::MsgBox("from a worker"); }).join();
    EXPECT_EQ(recorder.count("Error! Cocoa is not loaded. This app will not work"), 1);
    EXPECT_EQ(recorder.count("from a worker"), 1);
    EXPECT_EQ(recorder.count("error! cocoa is not loaded. this app will not work"), 0)
        << "counts exact texts";
}

TEST(MsgBox, RecordersNestAndRestoreTheirPredecessor)
{
    fw::MsgBoxRecorder outer;
    {
        fw::MsgBoxRecorder inner;
        fw::MsgBox("inner");
        EXPECT_EQ(inner.texts().size(), 1u);
    }
    // With inner destroyed the outer recorder receives again, and its list holds only this box.
    fw::MsgBox("outer");
    ASSERT_EQ(outer.texts().size(), 1u);
    EXPECT_EQ(outer.texts()[0].toUtf8(), "outer");
}

TEST(MsgBox, OffscreenWithoutHookNeverBlocks)
{
    fw::GuiSession::ensure();
    ASSERT_TRUE(fw::GuiSession::isOffscreen());
    fw::MsgBox("nobody can answer this"); // a modal box here would hang the test
}
