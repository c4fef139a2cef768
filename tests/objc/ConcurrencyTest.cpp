// Several threads sending, counting and registering at once.
#include "ObjcTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace objctest;

namespace
{

constexpr int kThreads = 8;

// Adds the long stored in the receiver's indexed ivars, set to 1000 below, so a wrong self gives a
// wrong sum.
long addOffset(id self, SEL, long v)
{
    return v + *static_cast<long*>(object_getIndexedIvars(self));
}
double half(id, SEL, double v)
{
    return v / 2;
}
long one(id, SEL)
{
    return 1;
}
long two(id, SEL)
{
    return 2;
}

// Starts count threads, passing each its index, and joins all of them before returning, so later
// checks see every thread's work.
template <typename Body> void onThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(body, t);
    for (std::thread& thread : threads)
        thread.join();
}

TEST(ConcurrencyTest, SendsAndCountsFromManyThreads)
{
    const Class cls = makeClass("Shared", rootClass(), sizeof(long));
    ASSERT_TRUE(addMethod(cls, "addOffset:", imp(addOffset)));
    ASSERT_TRUE(addMethod(cls, "half:", imp(half)));
    const id shared = newObject(cls);
    *static_cast<long*>(object_getIndexedIvars(shared)) = 1000;

    std::atomic<int> wrong{0};
    onThreads(kThreads, [&](int t) {
        for (long i = 0; i < 20000; ++i) {
            // Each iteration adds two retains (objc_retain, then the retain message) and removes
            // two (the autorelease at pool pop and the release message), so the count ends back at
            // 1.
            void* pool = objc_autoreleasePoolPush();
            objc_autorelease(objc_retain(shared));
            send<id>(shared, "retain");
            // Each thread sends its own arguments: thread 3 at i = 10 passes 30 and must get 1030.
            if (send<long>(shared, "addOffset:", i * t) != 1000 + i * t)
                ++wrong;
            if (sendFpret<double>(shared, "half:", static_cast<double>(i)) != i / 2.0)
                ++wrong;
            send<void>(shared, "release");
            objc_autoreleasePoolPop(pool);
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(objc_retainCount(shared), 1u);
    objc_release(shared);
}

TEST(ConcurrencyTest, SelectorsAreInternedOnceAcrossThreads)
{
    constexpr int kNames = 500;
    // One row per thread; thread 0's row is the reference the other rows must equal.
    std::vector<std::vector<SEL>> seen(kThreads, std::vector<SEL>(kNames));
    onThreads(kThreads, [&](int t) {
        for (int n = 0; n < kNames; ++n) {
            const int index = (t % 2) ? n : kNames - 1 - n; // half of the threads go backwards
            seen[t][index] = sel_registerName(("raced" + std::to_string(index) + ":").c_str());
        }
    });
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
    EXPECT_STREQ(sel_getName(seen[3][42]), "raced42:");
}

TEST(ConcurrencyTest, SendersSeeMethodsAddedWhileTheyRun)
{
    const Class parent = makeClass("RacedParent");
    const Class child = makeClass("RacedChild", parent);
    ASSERT_TRUE(addMethod(parent, "value", imp(one)));
    const id object = newObject(child);

    std::atomic<bool> overridden{false};
    std::atomic<int> wrong{0};
    std::atomic<int> running{0};
    std::thread adder([&] {
        while (running.load() < kThreads)
            std::this_thread::yield();
        // Unrelated additions flush the caches the senders are reading meanwhile.
        for (int i = 0; i < 200; ++i)
            addMethod(parent, ("filler" + std::to_string(i)).c_str(), imp(one));
        addMethod(child, "value", imp(two));
        overridden = true;
    });
    onThreads(kThreads, [&](int) {
        ++running;
        for (;;) {
            // Read before the send: if the flag was already set, the override was in place before
            // this send began and the answer must be 2.
            const bool after = overridden.load();
            const long value = send<long>(object, "value");
            if (value != 1 && value != 2)
                ++wrong;
            if (after) {
                if (value != 2)
                    ++wrong;
                break;
            }
        }
    });
    adder.join();
    EXPECT_EQ(wrong.load(), 0);
    objc_release(object);
}

TEST(ConcurrencyTest, ClassLookupsSeeClassesRegisteredWhileTheyRun)
{
    // Enough classes that the name index grows several times under the readers.
    constexpr int kClasses = 1500;
    std::vector<std::string> names(kClasses);
    std::vector<Class> classes(kClasses);
    for (int i = 0; i < kClasses; ++i) {
        names[i] = uniqueName("Looked");
        classes[i] = objc_allocateClassPair(rootClass(), names[i].c_str(), 0);
        ASSERT_NE(classes[i], nullptr);
    }
    std::atomic<int> registered{0};
    std::atomic<int> wrong{0};
    // Registers one class at a time and publishes how many are done with release order, so readers
    // that see the count also see the registrations.
    std::thread registrar([&] {
        for (int i = 0; i < kClasses; ++i) {
            objc_registerClassPair(classes[i]);
            registered.store(i + 1, std::memory_order_release);
        }
    });
    onThreads(kThreads, [&](int t) {
        for (int done = 0; done < kClasses;) {
            done = registered.load(std::memory_order_acquire);
            // Each thread checks every kThreads-th name, starting at its own index.
            for (int i = t; i < kClasses; i += kThreads) {
                const auto found = reinterpret_cast<Class>(objc_getClass(names[i].c_str()));
                // Classes counted as done must be found; later ones may or may not appear, since
                // registration can finish between the load and the lookup, but no other class may
                // come back.
                if (i < done ? found != classes[i] : found != nullptr && found != classes[i])
                    ++wrong;
            }
        }
    });
    registrar.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(objc_getMetaClass(names[7].c_str()), reinterpret_cast<id>(object_getClass(reinterpret_cast<id>(classes[7]))));
}

} // namespace

