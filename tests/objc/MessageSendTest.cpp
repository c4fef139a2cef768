// The message senders through typed casts, as callers use them: every kind of result, arguments
// on the stack, variadic methods, nil receivers, missing methods, super sends, class methods.
#include "ObjcTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace objctest;

namespace
{

// Pair32, PairLong, Point and Mixed are 16 bytes or less and return in registers on x86-64; Rect
// (32 bytes) and Five (40 bytes) return through memory.
struct Pair32 {
    int32_t a, b;
};
struct PairLong {
    long a, b;
};
struct Point {
    double x, y;
};
struct Mixed {
    long tag;
    double value;
};
struct Rect {
    double x, y, width, height;
};
struct Five {
    long v[5];
};

// Every method adds the receiver's `base` instance variable, so a wrong self shows.
long& base(id self)
{
    // The first indexed ivar, sized by the sizeof(long) extra given to makeClass, read and written
    // through a reference.
    return *static_cast<long*>(object_getIndexedIvars(self));
}

long addBase(id self, SEL, long v)
{
    return base(self) + v;
}
float halfPlusBase(id self, SEL, float v)
{
    return v / 2 + static_cast<float>(base(self));
}
double twicePlusBase(id self, SEL, double v)
{
    return v * 2 + static_cast<double>(base(self));
}
Pair32 pair32(id self, SEL, int32_t a)
{
    return {a, static_cast<int32_t>(base(self))};
}
PairLong pairLong(id self, SEL, long a)
{
    return {a, base(self)};
}
Point point(id self, SEL, double x)
{
    return {x, static_cast<double>(base(self))};
}
Mixed mixed(id self, SEL, long tag, double value)
{
    // The tag returns in a general register and the value in a vector register, so one result uses
    // both kinds.
    return {tag + base(self), value};
}
Rect rect(id self, SEL, double x, double y)
{
    const auto b = static_cast<double>(base(self));
    return {x, y, b, -b};
}
// With the hidden struct pointer, the fourth argument no longer fits in a register.
Five five(id self, SEL, long a, long b, long c, long d)
{
    return {{a, b, c, d, base(self)}};
}

struct Recorded {
    long integers[8];
    double reals[10];
};
// Global so the methods can hand back every argument they received for the tests to compare.
Recorded recorded;

long manyIntegers(id self, SEL, long a, long b, long c, long d, long e, long f, long g, long h)
{
    const long values[] = {a, b, c, d, e, f, g, h};
    std::memcpy(recorded.integers, values, sizeof values);
    return base(self);
}

// Ten integer and ten floating-point arguments, interleaved: four and two go on the stack.
float interleaved(id self, SEL, int a, double b, long c, float d, int e, double f, long g, float h,
                  int i, double j, long k, float l, int m, double n, long o, float p, double q,
                  double r)
{
    // The eight integer-class arguments in order, then the ten floating ones, so a misplaced stack
    // slot shows as a mismatch.
    const long integers[] = {a, c, e, g, i, k, m, o};
    const double reals[] = {b, d, f, h, j, l, n, p, q, r};
    std::memcpy(recorded.integers, integers, sizeof integers);
    std::memcpy(recorded.reals, reals, sizeof reals);
    return static_cast<float>(base(self)) + 0.25f;
}

// Adds count doubles to base: count 3 with 0.5, 0.25 and 2.0 on base 100 gives 102.75.
double sumVariadic(id self, SEL, int count, ...)
{
    va_list args;
    va_start(args, count);
    double sum = static_cast<double>(base(self));
    for (int i = 0; i < count; ++i)
        sum += va_arg(args, double);
    va_end(args);
    return sum;
}

// The stret calling convention written out: the struct's address first, returned in %rax.
// Declared variadic so that %rax holds the vector-register count on entry, not the address by
// chance.
using RectSender = Rect* (*)(Rect*, id, SEL, ...);

class MessageSendTest : public ::testing::Test
{
protected:
    // Builds Calculator once for the suite, with one long of indexed ivars for base and one method
    // per result or argument shape.
    static void SetUpTestSuite()
    {
        s_class = makeClass("Calculator", rootClass(), sizeof(long));
        const std::pair<const char*, IMP> methods[] = {
            {"addBase:", imp(addBase)},
            {"halfPlusBase:", imp(halfPlusBase)},
            {"twicePlusBase:", imp(twicePlusBase)},
            {"pair32:", imp(pair32)},
            {"pairLong:", imp(pairLong)},
            {"point:", imp(point)},
            {"mixed:value:", imp(mixed)},
            {"rectX:y:", imp(rect)},
            {"five:b:c:d:", imp(five)},
            {"manyIntegers:::::::", imp(manyIntegers)},
            {"interleaved:::::::::::::::::::", imp(interleaved)},
            {"sumVariadic:", imp(sumVariadic)},
        };
        for (const auto& [selector, implementation] : methods)
            ASSERT_TRUE(addMethod(s_class, selector, implementation)) << selector;
    }

    void SetUp() override
    {
        // Each test gets a fresh object with base 100, released in TearDown.
        m_object = newObject(s_class);
        base(m_object) = 100;
    }
    void TearDown() override { objc_release(m_object); }

    static Class s_class;
    id m_object = nil;
};

Class MessageSendTest::s_class = Nil;

TEST_F(MessageSendTest, ResultsComeBackInEveryRegisterKind)
{
    // Each expected value combines the argument with base 100: 23 + 100 = 123, 3 / 2 + 100 =
    // 101.5, 0.25 * 2 + 100 = 100.5.
    EXPECT_EQ(send<long>(m_object, "addBase:", 23L), 123);
    EXPECT_FLOAT_EQ(send<float>(m_object, "halfPlusBase:", 3.0f), 101.5f);
    // The same float method through the floating-point sender must give the matching result: 5 / 2
    // + 100 = 102.5.
    EXPECT_FLOAT_EQ(sendFpret<float>(m_object, "halfPlusBase:", 5.0f), 102.5f);
    EXPECT_DOUBLE_EQ(sendFpret<double>(m_object, "twicePlusBase:", 0.25), 100.5);

    const auto p32 = send<Pair32>(m_object, "pair32:", int32_t{-7});
    EXPECT_EQ(p32.a, -7);
    EXPECT_EQ(p32.b, 100);
    const auto pl = send<PairLong>(m_object, "pairLong:", 1L << 40);
    EXPECT_EQ(pl.a, 1L << 40);
    EXPECT_EQ(pl.b, 100);
    const auto pt = send<Point>(m_object, "point:", 2.5);
    EXPECT_DOUBLE_EQ(pt.x, 2.5);
    EXPECT_DOUBLE_EQ(pt.y, 100.0);
    // 5 + 100 = 105 comes back in the integer half and -1.5 unchanged in the floating half.
    const auto mx = send<Mixed>(m_object, "mixed:value:", 5L, -1.5);
    EXPECT_EQ(mx.tag, 105);
    EXPECT_DOUBLE_EQ(mx.value, -1.5);
}

TEST_F(MessageSendTest, LargeStructsComeBackThroughStret)
{
    // rectX:y: fills x and y from its arguments, then base and its negation.
    const Rect r = sendStret<Rect>(m_object, "rectX:y:", 1.5, 2.5);
    EXPECT_DOUBLE_EQ(r.x, 1.5);
    EXPECT_DOUBLE_EQ(r.y, 2.5);
    EXPECT_DOUBLE_EQ(r.width, 100.0);
    EXPECT_DOUBLE_EQ(r.height, -100.0);

    const Five f = sendStret<Five>(m_object, "five:b:c:d:", 1L, 2L, 3L, 4L);
    const long expected[] = {1, 2, 3, 4, 100};
    EXPECT_EQ(0, std::memcmp(f.v, expected, sizeof expected));

    Rect into{};
    const auto sender = reinterpret_cast<RectSender>(objc_msgSend_stret);
    // Calls objc_msgSend_stret directly and expects it to return the address it was given.
    EXPECT_EQ(sender(&into, m_object, sel_registerName("rectX:y:"), 3.0, 4.0), &into);
    EXPECT_DOUBLE_EQ(into.y, 4.0);
}

TEST_F(MessageSendTest, ArgumentsBeyondTheRegistersArriveInOrder)
{
    // Cleared first so values from an earlier test cannot make the comparison pass.
    recorded = {};
    EXPECT_EQ(send<long>(m_object, "manyIntegers:::::::", 1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L), 100);
    const long integers[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(recorded.integers, integers, sizeof integers));

    recorded = {};
    // Integers 1 to 8 and reals 0.5 to 9.5 are interleaved; the float result is base 100 plus
    // 0.25.
    const float result =
        sendFpret<float>(m_object, "interleaved:::::::::::::::::::", 1, 0.5, 2L, 1.5f, 3, 2.5, 4L,
                         3.5f, 5, 4.5, 6L, 5.5f, 7, 6.5, 8L, 7.5f, 8.5, 9.5);
    EXPECT_FLOAT_EQ(result, 100.25f);
    const long mixedIntegers[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const double reals[] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5};
    EXPECT_EQ(0, std::memcmp(recorded.integers, mixedIntegers, sizeof mixedIntegers));
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(recorded.reals[i], reals[i]) << "floating argument " << i;
}

TEST_F(MessageSendTest, VariadicMethodsKeepTheVectorRegisterCount)
{
    using Variadic = double (*)(id, SEL, int, ...);
    // Through a variadic pointer the caller sets the vector-register count, which the sender must
    // pass on for va_arg to read the doubles.
    const auto sender = reinterpret_cast<Variadic>(objc_msgSend);
    EXPECT_DOUBLE_EQ(sender(m_object, sel_registerName("sumVariadic:"), 3, 0.5, 0.25, 2.0), 102.75);
}

TEST(MessageSendNil, NilReceiversGiveZeroAndLeaveStructsAlone)
{
    // A nil receiver gives zero for each result kind tried here: integer, object, float, double
    // and register-sized structs.
    EXPECT_EQ(send<long>(nil, "addBase:", 23L), 0);
    EXPECT_EQ(send<id>(nil, "alloc"), nil);
    EXPECT_EQ(sendFpret<float>(nil, "halfPlusBase:", 3.0f), 0.0f);
    EXPECT_EQ(sendFpret<double>(nil, "twicePlusBase:", 3.0), 0.0);
    const auto pl = send<PairLong>(nil, "pairLong:", 5L);
    EXPECT_EQ(pl.a, 0);
    EXPECT_EQ(pl.b, 0);
    const auto pt = send<Point>(nil, "point:", 5.0);
    EXPECT_EQ(pt.x, 0.0);
    EXPECT_EQ(pt.y, 0.0);

    // A stret send to nil leaves the caller's memory as it was and still returns the given
    // address.
    Rect untouched{1, 2, 3, 4};
    const auto sender = reinterpret_cast<RectSender>(objc_msgSend_stret);
    EXPECT_EQ(sender(&untouched, nil, sel_registerName("rectX:y:"), 9.0, 9.0), &untouched);
    EXPECT_EQ(untouched.x, 1.0);
    EXPECT_EQ(untouched.height, 4.0);

    // A super send whose receiver is nil, and one given no objc_super at all, both give zero.
    objc_super none{nil, rootClass()};
    EXPECT_EQ(sendSuper<long>(&none, "hash"), 0);
    EXPECT_EQ(sendSuper<long>(nullptr, "hash"), 0);
}

// -- Missing methods -------------------------------------------------------------------------

id lastUnrecognizedReceiver = nil;
SEL lastUnrecognizedSelector = nullptr;

// Installed as doesNotRecognizeSelector:, it records the receiver and the selector that was not
// found.
void recordUnrecognized(id self, SEL, SEL op)
{
    lastUnrecognizedReceiver = self;
    lastUnrecognizedSelector = op;
}

class UnrecognizedSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_class = makeClass("Forgetful", rootClass(), sizeof(long));
        ASSERT_TRUE(addMethod(m_class, "doesNotRecognizeSelector:", imp(recordUnrecognized)));
        // Installed on the metaclass too, so misses by class-method sends are recorded as well.
        ASSERT_TRUE(addMethod(object_getClass(reinterpret_cast<id>(m_class)),
                              "doesNotRecognizeSelector:", imp(recordUnrecognized)));
        m_object = newObject(m_class);
        lastUnrecognizedReceiver = nil;
        lastUnrecognizedSelector = nullptr;
    }
    void TearDown() override { objc_release(m_object); }

    // Checks and then clears the record, so the next check cannot pass on a report left from this
    // one.
    void expectReported(id receiver, const char* selector)
    {
        EXPECT_EQ(lastUnrecognizedReceiver, receiver);
        EXPECT_STREQ(sel_getName(lastUnrecognizedSelector), selector);
        lastUnrecognizedReceiver = nil;
        lastUnrecognizedSelector = nullptr;
    }

    Class m_class = Nil;
    id m_object = nil;
};

TEST_F(UnrecognizedSelectorTest, EveryKindOfSendReportsAndGivesZero)
{
    EXPECT_EQ(send<long>(m_object, "frobnicate:", 5L), 0);
    expectReported(m_object, "frobnicate:");

    EXPECT_EQ(sendFpret<double>(m_object, "frobnicateDouble"), 0.0);
    expectReported(m_object, "frobnicateDouble");

    const auto pt = send<Point>(m_object, "frobnicatePoint");
    EXPECT_EQ(pt.x, 0.0);
    EXPECT_EQ(pt.y, 0.0);
    expectReported(m_object, "frobnicatePoint");

    const auto mx = send<Mixed>(m_object, "frobnicateMixed");
    EXPECT_EQ(mx.tag, 0);
    EXPECT_EQ(mx.value, 0.0);
    expectReported(m_object, "frobnicateMixed");

    Rect untouched{1, 2, 3, 4};
    const auto sender = reinterpret_cast<RectSender>(objc_msgSend_stret);
    EXPECT_EQ(sender(&untouched, m_object, sel_registerName("frame"), 0.0, 0.0), &untouched);
    EXPECT_EQ(untouched.width, 3.0);
    expectReported(m_object, "frame");

    // A class-method miss reports the class object itself as the receiver.
    EXPECT_EQ(send<id>(reinterpret_cast<id>(m_class), "frobnicateClass"), nil);
    expectReported(reinterpret_cast<id>(m_class), "frobnicateClass");

    // A super send starting at Nil finds no method and is reported with the original receiver.
    objc_super nowhere{m_object, Nil};
    EXPECT_EQ(sendSuper<long>(&nowhere, "hash"), 0);
    expectReported(m_object, "hash");
}

TEST(UnrecognizedSelectorDefault, RootWritesTheSelectorToStandardError)
{
    const Class cls = makeClass("Plain");
    const id object = newObject(cls);
    const std::string name = class_getName(cls);

    testing::internal::CaptureStderr();
    EXPECT_EQ(send<long>(object, "frobnicate:", 1L), 0);
    EXPECT_EQ(send<long>(reinterpret_cast<id>(cls), "frobnicate"), 0);
    const std::string written = testing::internal::GetCapturedStderr();
    // Instance misses are written with a leading minus and class misses with a leading plus, each
    // followed by the class name and selector.
    EXPECT_NE(written.find("-[" + name + " frobnicate:]: unrecognized selector\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("+[" + name + " frobnicate]: unrecognized selector\n"),
              std::string::npos)
        << written;
    objc_release(object);
}

TEST(UnrecognizedSelectorDefault, ClassOutsideNSObjectStillReports)
{
    // A root with no superclass, so none of NSObject's methods, doesNotRecognizeSelector:
    // included, are reachable from it.
    const Class bare = objc_allocateClassPair(Nil, uniqueName("BareRoot").c_str(), 0);
    ASSERT_NE(bare, Nil);
    objc_registerClassPair(bare);
    const id object = class_createInstance(bare, 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(send<long>(object, "anything"), 0);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find(" anything]: unrecognized selector"), std::string::npos) << written;
    std::free(object);
}

// -- Super sends and class methods -------------------------------------------------------------

Class levelA = Nil, levelB = Nil, levelC = Nil;

long describeA(id, SEL)
{
    return 1;
}
// Each level adds its own part and asks the level above: LevelC gives 100 + 10 + 1 = 111.
long describeB(id self, SEL)
{
    objc_super super{self, levelA};
    return 10 + sendSuper<long>(&super, "describe");
}
long describeC(id self, SEL)
{
    objc_super super{self, levelB};
    return 100 + sendSuper<long>(&super, "describe");
}
double scaleA(id self, SEL, double x, long offset)
{
    return x * 2 + static_cast<double>(offset + base(self));
}
double scaleB(id self, SEL, double x, long offset)
{
    objc_super super{self, levelA};
    // Passes both arguments on to LevelA's version: 1.25 and 3 on an object with base 7 give 0.5 +
    // 2.5 + 3 + 7 = 13.
    return 0.5 + sendSuper<double>(&super, "scale:offset:", x, offset);
}
id allocB(id self, SEL)
{
    // A super send from a class method starts at LevelA's metaclass, so alloc continues up to the
    // inherited alloc; the new object's base is then set to 7.
    objc_super super{self, object_getClass(reinterpret_cast<id>(levelA))};
    const id object = sendSuper<id>(&super, "alloc");
    base(object) = 7;
    return object;
}
id initC(id self, SEL)
{
    objc_super super{self, levelB};
    // Runs the init LevelB inherits, then adds 1000 to the base allocB set: 7 + 1000 = 1007.
    self = sendSuper<id>(&super, "init");
    base(self) += 1000;
    return self;
}

class SuperSendTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        levelA = makeClass("LevelA", rootClass(), sizeof(long));
        levelB = makeClass("LevelB", levelA);
        levelC = makeClass("LevelC", levelB);
        ASSERT_TRUE(addMethod(levelA, "describe", imp(describeA)));
        ASSERT_TRUE(addMethod(levelB, "describe", imp(describeB)));
        ASSERT_TRUE(addMethod(levelC, "describe", imp(describeC)));
        ASSERT_TRUE(addMethod(levelA, "scale:offset:", imp(scaleA)));
        ASSERT_TRUE(addMethod(levelB, "scale:offset:", imp(scaleB)));
        // Added to LevelB's metaclass, alloc becomes a class method that LevelC inherits.
        ASSERT_TRUE(addMethod(object_getClass(reinterpret_cast<id>(levelB)), "alloc", imp(allocB)));
        ASSERT_TRUE(addMethod(levelC, "init", imp(initC)));
    }
};

TEST_F(SuperSendTest, EachLevelReachesTheOneAboveIt)
{
    const id c = newObject(levelC);
    EXPECT_EQ(send<long>(c, "describe"), 111);
    const id b = newObject(levelB);
    EXPECT_EQ(send<long>(b, "describe"), 11);
    objc_release(b);
    objc_release(c);
}

TEST_F(SuperSendTest, SuperSendsPassArgumentsAndFloatingResults)
{
    const id b = newObject(levelB);
    EXPECT_DOUBLE_EQ(sendFpret<double>(b, "scale:offset:", 1.25, 3L), 0.5 + 2.5 + 3 + 7);
    objc_release(b);
}

TEST_F(SuperSendTest, ClassMethodsAreInheritedAndReachTheirSuper)
{
    // +new of LevelC: LevelB's +alloc (through NSObject's), then LevelC's -init.
    const id c = newObject(levelC);
    EXPECT_EQ(object_getClass(c), levelC);
    EXPECT_EQ(base(c), 1007);
    EXPECT_EQ(objc_retainCount(c), 1u);
    objc_release(c);

    const id asClass = reinterpret_cast<id>(levelC);
    EXPECT_EQ(send<id>(asClass, "class"), asClass);
    // A class responds to its class methods and its instances to instance methods, not the other
    // way round.
    EXPECT_TRUE(send<BOOL>(asClass, "instancesRespondToSelector:", sel_registerName("describe")));
    EXPECT_FALSE(send<BOOL>(asClass, "instancesRespondToSelector:", sel_registerName("alloc")));
    EXPECT_TRUE(send<BOOL>(asClass, "respondsToSelector:", sel_registerName("alloc")));
    EXPECT_FALSE(send<BOOL>(asClass, "respondsToSelector:", sel_registerName("describe")));
}

// -- Caches ------------------------------------------------------------------------------------

SEL echoSelector(id, SEL cmd)
{
    return cmd;
}
long seven(id, SEL)
{
    return 7;
}

TEST(MethodCacheTest, ManySelectorsOnOneClassStayDistinct)
{
    const Class cls = makeClass("Echo");
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("echo" + std::to_string(i));
        // Every method shares one implementation that returns its own selector, so a lookup that
        // mixed up two selectors would show.
        ASSERT_TRUE(addMethod(cls, names.back().c_str(), imp(echoSelector)));
    }
    const id object = newObject(cls);
    // Two rounds, so the second reads from whatever the first stored; each of the 300 selectors
    // must still come back as itself.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& name : names)
            ASSERT_EQ(send<SEL>(object, name.c_str()), sel_registerName(name.c_str())) << name;
    }
    objc_release(object);
}

TEST(MethodCacheTest, MethodsAddedAfterSendsAreSeen)
{
    const Class parent = makeClass("CacheParent");
    const Class child = makeClass("CacheChild", parent);
    ASSERT_TRUE(addMethod(parent, "describe", imp(describeA)));
    const id object = newObject(child);

    EXPECT_EQ(send<long>(object, "describe"), 1);
    ASSERT_TRUE(addMethod(child, "describe", imp(seven)));
    // The child's override, added after a send through the parent's method, takes effect on the
    // very next send.
    EXPECT_EQ(send<long>(object, "describe"), 7);

    testing::internal::CaptureStderr();
    // A miss is sent first, then the parent gains the method; the next send must find it rather
    // than repeat the earlier miss.
    EXPECT_EQ(send<long>(object, "lateArrival"), 0);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(addMethod(parent, "lateArrival", imp(seven)));
    EXPECT_EQ(send<long>(object, "lateArrival"), 7);
    objc_release(object);
}

} // namespace
