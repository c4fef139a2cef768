// A status item's title when making it fails half way: a process of its own, since it replaces
// the global operator new to fail on demand.
#include "CocoaTestKit.h"
#include "PanelClient.h"
#include "PrivateSessionBus.h"
#include "StderrCapture.h"
#include "TestApplication.h"
#include "TestWatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

using namespace kit;

extern "C" BOOL NSApplicationLoad(void);

// While a FailingAllocation lives, the next operator new on its thread throws std::bad_alloc;
// the rest of the process allocates from malloc as ever. (Under ThreadSanitizer the library's
// own operator new stays: the suppressions name what the libraries below allocate.)
#ifndef __SANITIZE_THREAD__
namespace {
thread_local bool t_failNext = false;
} // namespace

void* operator new(std::size_t size)
{
    if (t_failNext) {
        t_failNext = false;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#endif

namespace {

struct FailingAllocation {
#ifndef __SANITIZE_THREAD__
    FailingAllocation() { t_failNext = true; }
    ~FailingAllocation() { t_failNext = false; }
#endif
};

// A title that failed on its way to the panel (memory ran out) is taken again when the same
// string comes back, not skipped as unchanged for good.
TEST(StatusItemTitle, AStringThatFailedToShowIsTakenAgain)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "needs operator new replaced, which ThreadSanitizer's run keeps its own";
#endif
    ASSERT_TRUE(PrivateSessionBus::start());
    TestApplication::ensure();
    ASSERT_TRUE(NSApplicationLoad());
    TestWatcher watcher;
    ASSERT_TRUE(watcher.start());
    PanelClient panel;
    const id pool = msg(msg(cls("NSAutoreleasePool"), "alloc"), "init");
    const id item = msg(msg(cls("NSStatusBar"), "systemStatusBar"), "statusItemWithLength:", -1.0);
    msg<void>(item, "setTitle:", string("1.00 GB"));
    const id next = string("22.50 GB free");
    StderrCapture errors;
    {
        [[maybe_unused]] FailingAllocation failing;
        msg<void>(item, "setTitle:", next);
    }
    EXPECT_EQ(countLines(errors.text(), "-[NSStatusItem setTitle:] failed"), 1);
    msg<void>(item, "setTitle:", next);
    EXPECT_EQ(text(msg(item, "title")), "22.50 GB free");
    ASSERT_TRUE(TestApplication::waitUntil([&] { return !watcher.registeredItems().isEmpty(); }));
    EXPECT_EQ(panel.text(watcher.registeredItems().at(0), "Title"), "22.50 GB free");
    msg<void>(msg(cls("NSStatusBar"), "systemStatusBar"), "removeStatusItem:", item);
    msg<void>(pool, "release");
}

} // namespace
