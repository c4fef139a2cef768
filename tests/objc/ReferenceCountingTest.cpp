// Retain counts, -dealloc, and autorelease pools on one thread and on others.
#include "ObjcTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace objctest;

namespace
{

// Objects of Tracked carry a number; their -dealloc writes it to `deallocated`.
std::vector<int> deallocated;
// Registered once per suite by SetUpTestSuite and Nil before that; make() uses it as the default
// class, and busyDealloc uses it to create its helper object.
Class trackedClass = Nil;

// Returns a reference into the object's indexed storage rather than a copy, so callers can both
// read and assign the number; it relies on Tracked having been given sizeof(int) bytes, which Busy
// inherits.
int& number(id self)
{
    return *static_cast<int*>(object_getIndexedIvars(self));
}

// Records the number before forwarding, because once NSObject's -dealloc has run the object's
// storage can no longer be read.
void trackedDealloc(id self, SEL)
{
    deallocated.push_back(number(self));
    // Lookup starts at NSObject, skipping Tracked's own -dealloc, which would recurse; Busy
    // objects also go straight to the root, since busyDealloc calls this function directly.
    objc_super super{self, rootClass()};
    sendSuper<void>(&super, "dealloc");
}

// Its -dealloc retains and releases itself and autoreleases a new object, as cleanup code may.
void busyDealloc(id self, SEL)
{
    // A retain and release pair on an object that is already being deallocated; the test built on
    // Busy expects this not to start a second -dealloc.
    objc_retain(self);
    objc_release(self);
    // The helper's number is the dying object's plus 1000, so for object 1 the pool later records
    // 1001; it goes into whatever pool is innermost when -dealloc runs.
    const id helper = newObject(trackedClass);
    number(helper) = number(self) + 1000;
    objc_autorelease(helper);
    // Called as a plain function rather than through a super send, so the selector argument goes
    // unused and nullptr is enough.
    trackedDealloc(self, nullptr);
}

class ReferenceCountingTest : public ::testing::Test
{
protected:
    // Classes cannot be removed, so both are made once for the whole suite rather than per test;
    // Busy subclasses Tracked to reuse its storage and record-keeping.
    static void SetUpTestSuite()
    {
        trackedClass = makeClass("Tracked", rootClass(), sizeof(int));
        ASSERT_TRUE(addMethod(trackedClass, "dealloc", imp(trackedDealloc)));
        s_busyClass = makeClass("Busy", trackedClass);
        ASSERT_TRUE(addMethod(s_busyClass, "dealloc", imp(busyDealloc)));
    }
    // Each test compares the whole vector, so records left by an earlier test must be cleared
    // first.
    void SetUp() override { deallocated.clear(); }

    // "new" hands back an object with a count of 1, which the first test relies on.
    static id make(int n, Class cls = trackedClass)
    {
        const id object = newObject(cls);
        number(object) = n;
        return object;
    }

    static Class s_busyClass;
};

Class ReferenceCountingTest::s_busyClass = Nil;

// Trace: new gives 1, the function and message retains give 3, two releases bring it back to 1
// without a -dealloc, and the last release records 1.
TEST_F(ReferenceCountingTest, ReleaseDeallocatesOnceAtZero)
{
    const id object = make(1);
    EXPECT_EQ(objc_retain(object), object);
    EXPECT_EQ(send<id>(object, "retain"), object);
    EXPECT_EQ(send<uintptr_t>(object, "retainCount"), 3u);
    objc_release(object);
    send<void>(object, "release");
    EXPECT_TRUE(deallocated.empty());
    EXPECT_EQ(objc_retainCount(object), 1u);
    objc_release(object);
    EXPECT_EQ(deallocated, std::vector<int>{1});

    // Each nil entry point is a no-op that answers nil or zero.
    EXPECT_EQ(objc_retain(nil), nil);
    objc_release(nil);
    EXPECT_EQ(objc_autorelease(nil), nil);
    EXPECT_EQ(objc_retainCount(nil), 0u);
}

// The release deallocates at once, recording 1, while the helper it autoreleased waits in this
// pool until the pop records 1001.
TEST_F(ReferenceCountingTest, RetainDuringDeallocDoesNotDeallocateAgain)
{
    void* pool = objc_autoreleasePoolPush();
    objc_release(make(1, s_busyClass));
    EXPECT_EQ(deallocated, std::vector<int>{1});
    objc_autoreleasePoolPop(pool);
    EXPECT_EQ(deallocated, (std::vector<int>{1, 1001}));
}

TEST_F(ReferenceCountingTest, ConstantsAreNeverCounted)
{
    // Laid out as the runtime reads an object: isa, then the count word holding the constant
    // marker, then Tracked's int, which number() reads back as 5.
    struct {
        Class isa;
        uintptr_t count;
        int number;
    } constant{trackedClass, OBJC_CONSTANT_RETAIN_COUNT, 5};
    const auto object = reinterpret_cast<id>(&constant);
    const auto cls = reinterpret_cast<id>(trackedClass);

    void* pool = objc_autoreleasePoolPush();
    // The class object is run through the same calls to show that it is never counted either.
    for (const id c : {object, cls}) {
        objc_retain(c);
        objc_autorelease(c);
        objc_release(c);
        send<void>(c, "release");
        send<void>(c, "dealloc");
        EXPECT_EQ(objc_retainCount(c), OBJC_CONSTANT_RETAIN_COUNT);
    }
    objc_autoreleasePoolPop(pool);
    // The count word itself was never written by any retain, release or pool pop.
    EXPECT_EQ(constant.count, OBJC_CONSTANT_RETAIN_COUNT);
    // Only the explicit -dealloc reached Tracked's method; NSObject's part freed nothing.
    EXPECT_EQ(deallocated, std::vector<int>{5});
}

// Inner pop releases 4 then 3, newest first; kept was retained once more before its autorelease,
// so the pop drops it from 2 to 1 and it survives; the outer pop then releases 2 and 1.
TEST_F(ReferenceCountingTest, NestedPoolsReleaseTheirOwnObjectsNewestFirst)
{
    void* outer = objc_autoreleasePoolPush();
    objc_autorelease(make(1));
    send<id>(make(2), "autorelease");
    void* inner = objc_autoreleasePoolPush();
    objc_autorelease(make(3));
    objc_autorelease(make(4));
    const id kept = make(5);
    objc_retain(kept);
    objc_autorelease(kept);

    objc_autoreleasePoolPop(inner);
    EXPECT_EQ(deallocated, (std::vector<int>{4, 3}));
    EXPECT_EQ(objc_retainCount(kept), 1u);
    objc_autoreleasePoolPop(outer);
    EXPECT_EQ(deallocated, (std::vector<int>{4, 3, 2, 1}));
    // Balances the count from new; this deallocates kept after the checks, so it is not in the
    // expected lists.
    objc_release(kept);
}

// Popping outer also drains the still-open inner pool, again newest first, giving 2 then 1.
TEST_F(ReferenceCountingTest, PoppingAnOuterPoolEndsTheInnerOnes)
{
    void* outer = objc_autoreleasePoolPush();
    objc_autorelease(make(1));
    void* inner = objc_autoreleasePoolPush();
    objc_autorelease(make(2));
    objc_autoreleasePoolPop(outer);
    EXPECT_EQ(deallocated, (std::vector<int>{2, 1}));

    testing::internal::CaptureStderr();
    // Inner is gone, the next address never came from a push, and nullptr is not a pool, so each
    // pop only reports the error; the check needs the message at least once.
    objc_autoreleasePoolPop(inner);
    objc_autoreleasePoolPop(reinterpret_cast<void*>(uintptr_t{0x7fff0000}));
    objc_autoreleasePoolPop(nullptr);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("objc: objc_autoreleasePoolPop: no such pool open on this thread"),
              std::string::npos)
        << written;
}

TEST_F(ReferenceCountingTest, AnUnknownPoolReleasesNothing)
{
    void* pool = objc_autoreleasePoolPush();
    objc_autorelease(make(1));
    testing::internal::CaptureStderr();
    objc_autoreleasePoolPop(reinterpret_cast<void*>(uintptr_t{0x7fff0000}));
    // Output is captured only to keep the expected error off the console.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(deallocated.empty());
    objc_autoreleasePoolPop(pool);
    EXPECT_EQ(deallocated, std::vector<int>{1});
}

// The worker's pools are its own: its inner pop releases only 3, its attempt to pop the main pool
// fails and releases nothing, and object 1 waits for the main thread's pop.
TEST_F(ReferenceCountingTest, EachThreadHasItsOwnPools)
{
    void* mainPool = objc_autoreleasePoolPush();
    objc_autorelease(make(1));

    std::vector<int> seenOnThread;
    std::string threadErrors;
    std::thread worker([&] {
        void* outer = objc_autoreleasePoolPush();
        objc_autorelease(make(2));
        void* inner = objc_autoreleasePoolPush();
        objc_autorelease(make(3));
        objc_autoreleasePoolPop(inner);
        // Copied while the worker runs; join orders these writes before the main thread reads
        // them.
        seenOnThread = deallocated;
        testing::internal::CaptureStderr();
        objc_autoreleasePoolPop(mainPool); // not open on this thread
        threadErrors = testing::internal::GetCapturedStderr();
        objc_autoreleasePoolPop(outer);
    });
    worker.join();
    EXPECT_EQ(seenOnThread, std::vector<int>{3});
    EXPECT_NE(threadErrors.find("no such pool"), std::string::npos);
    EXPECT_EQ(deallocated, (std::vector<int>{3, 2}));

    objc_autoreleasePoolPop(mainPool);
    EXPECT_EQ(deallocated, (std::vector<int>{3, 2, 1}));
}

// With no pool open, the autorelease reports an error but still keeps the object; both it and the
// object in the never-popped pool are released when the thread ends, newest first, giving 2 then
// 1.
TEST_F(ReferenceCountingTest, ObjectsLeftOnAThreadGoWhenItEnds)
{
    std::thread worker([&] {
        testing::internal::CaptureStderr();
        objc_autorelease(make(1)); // no pool at all
        testing::internal::GetCapturedStderr();
        objc_autoreleasePoolPush(); // never popped
        objc_autorelease(make(2));
    });
    worker.join();
    EXPECT_EQ(deallocated, (std::vector<int>{2, 1}));
}

} // namespace
