/*
 * Tests the object model: plug-in classes registered from C definitions, a program class built on
 * them, and the C++ Object that owns a handle. Suite setup registers a base plug-in class and a
 * derived one, then declares ObjTestThing on the derived class and binds its Ping event to
 * Thing::ping. gLog is cleared before each test and records the order in which plug-in and C++
 * constructors and destructors run. The tests check data layout and zeroing, destruction order,
 * cleanup after a throwing constructor, event dispatch to live objects only, attaching or adopting
 * a C++ part, refusal of dead or foreign handles, and the main-thread check.
 */
#include "ClassTable.h"
#include "Event.h"
#include "MainThread.h"
#include "Object.h"
#include "ObjectStore_p.h"
#include "PluginRegistrar.h"
#include "ProgramClass.h"
#include "RuntimeServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace fw;

// Each constructor and destructor below appends one entry, and the tests compare the whole
// sequence.
std::vector<std::string> gLog;

struct BaseData {
    int32_t value;
    double ratio;
};
struct DerivedData {
    char bytes[20];
};

// Checks size bytes starting offset bytes into the object's memory, to see whether a class's
// instance data was zero.
bool allZero(FrameworkObject object, int32_t offset, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(object) + offset;
    for (std::size_t i = 0; i < size; ++i) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

// One event declared by the base class; its eventSlot field is the value later passed to
// getEventInstance.
PluginEventDefinition gBaseEvents[] = {{"Ping(n as integer) as integer", 0}};
// dataOffset starts at 0 and is read after registration as where this class's data lies in each
// object. The constructor and destructor are filled in during suite setup.
PluginClassDefinition gBase = {kPluginInterfaceVersion, "ObjTestBaseKWB", nullptr, sizeof(BaseData), 0,
                               nullptr, nullptr, nullptr, 0, nullptr, 0, gBaseEvents, 1, {}};
// Names ObjTestBaseKWB as its superclass, so its data is expected to lie after the base's in each
// object.
PluginClassDefinition gDerived = {kPluginInterfaceVersion, "ObjTestDerivedKWB", "ObjTestBaseKWB",
                                  sizeof(DerivedData), 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, {}};

void baseConstructor(FrameworkObject o)
{
    // Logs whether this class's slice of instance data was zero when its constructor ran.
    gLog.push_back(allZero(o, gBase.dataOffset, sizeof(BaseData)) ? "base+ zeroed" : "base+ dirty");
    // Taking and giving up a reference while being built must not destroy the object.
    lockObject(o);
    unlockObject(o);
}
void baseDestructor(FrameworkObject) { gLog.push_back("base-"); }
void derivedConstructor(FrameworkObject o)
{
    gLog.push_back(allZero(o, gDerived.dataOffset, sizeof(DerivedData)) ? "derived+ zeroed" : "derived+ dirty");
}
void derivedDestructor(FrameworkObject) { gLog.push_back("derived-"); }

class Thing : public Object {
public:
    // fail makes the C++ constructor throw after the plug-in constructors have run, to test how
    // construction unwinds.
    explicit Thing(const ClassInfo& cls, bool fail = false) : Object(cls)
    {
        gLog.push_back("thing+");
        if (fail)
            throw OutOfBoundsException("the constructor failed");
    }
    int32_t ping(int32_t n)
    {
        // The throw leaves the event function; the test below expects it to be reported and the
        // default 0 to come back.
        if (n < 0)
            throw NilObjectException("negative ping");
        return n * 2;
    }

protected:
    // Being protected, the destructor cannot be called from outside, so a Thing is destroyed only
    // when its reference count drops.
    ~Thing() override { gLog.push_back("thing-"); }
};

class ObjectTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        gBase.constructor = baseConstructor;
        gBase.destructor = baseDestructor;
        gDerived.constructor = derivedConstructor;
        gDerived.destructor = derivedDestructor;
        // The base is registered first, then the derived class that names it.
        PluginRegistrar::registerClass(&gBase);
        PluginRegistrar::registerClass(&gDerived);
        // The Ping declaration text matches the base's event, which binds that event to
        // Thing::ping for ObjTestThing objects.
        ProgramClassDeclaration thing{"ObjTestThing", "ObjTestDerivedKWB",
                                      {{"Ping(n as integer) as integer", eventFunction<&Thing::ping>()}}};
        ASSERT_TRUE(declareProgramClass(thing).ok());
    }
    void SetUp() override { gLog.clear(); }
    const ClassInfo& thingClass() { return ClassTable::instance().require("ObjTestThing"); }
};

TEST_F(ObjectTest, InstanceDataIsAlignedAfterTheHeaderAndZeroed)
{
    // Each class's data starts 16-byte aligned, past the header and past the superclass's data.
    EXPECT_GE(gBase.dataOffset, int32_t(sizeof(ObjectHeader)));
    EXPECT_EQ(gBase.dataOffset % 16, 0);
    EXPECT_EQ(gDerived.dataOffset % 16, 0);
    EXPECT_GE(gDerived.dataOffset, gBase.dataOffset + int32_t(sizeof(BaseData)));
    Ref<Thing> thing = makeRef<Thing>(thingClass());
    // Plug-in constructors run root first, then the C++ constructor, and both plug-in constructors
    // saw zeroed data.
    EXPECT_EQ(gLog, (std::vector<std::string>{"base+ zeroed", "derived+ zeroed", "thing+"}));
    EXPECT_EQ(thing->referenceCount(), 1);
    // instanceData for a class gives the handle plus that class's dataOffset.
    EXPECT_EQ(thing->instanceData(*ClassTable::instance().find("ObjTestBaseKWB")),
              reinterpret_cast<unsigned char*>(thing->handle()) + gBase.dataOffset);
}

TEST_F(ObjectTest, DestructionRunsCppThenPluginDestructorsMostDerivedFirst)
{
    FrameworkObject handle = nullptr;
    {
        Ref<Thing> thing = makeRef<Thing>(thingClass());
        handle = thing->handle();
        Ref<Thing> second = thing;
        EXPECT_EQ(thing->referenceCount(), 2);
        // Clearing after construction leaves only the destructor entries in the log.
        gLog.clear();
    }
    // Two references lead to one destruction. The C++ destructor runs first, then the plug-in
    // destructors, most derived first.
    EXPECT_EQ(gLog, (std::vector<std::string>{"thing-", "derived-", "base-"}));
    EXPECT_FALSE(Object::isAlive(handle));
    // After destruction the handle is no longer known, so fromHandle gives null.
    EXPECT_EQ(Object::fromHandle(handle), nullptr);
}

TEST_F(ObjectTest, AThrowingConstructorLeavesNoObjectBehind)
{
    const std::size_t before = ObjectStore::liveCount();
    // A C++ destructor never runs for a constructor that threw, so no "thing-" entry appears. The
    // plug-in destructors still undo their constructors, and the live count returns to its earlier
    // value.
    EXPECT_THROW(makeRef<Thing>(thingClass(), true), OutOfBoundsException);
    EXPECT_EQ(ObjectStore::liveCount(), before);
    EXPECT_EQ(gLog, (std::vector<std::string>{"base+ zeroed", "derived+ zeroed", "thing+", "derived-", "base-"}));
}

TEST_F(ObjectTest, EventsReachTheProgramClassOnlyWhileItLives)
{
    using Ping = int32_t (*)(FrameworkObject, int32_t);
    Ref<Thing> thing = makeRef<Thing>(thingClass());
    FrameworkObject handle = thing->handle();
    // getEventInstance gives the function a plug-in would call for an event slot; here it leads to
    // Thing::ping.
    auto ping = reinterpret_cast<Ping>(getEventInstance(handle, gBaseEvents[0].eventSlot));
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping(handle, 21), 42);
    // A slot no class defined gives null.
    EXPECT_EQ(getEventInstance(handle, gBaseEvents[0].eventSlot + 1000), nullptr);

    std::vector<std::string> reported;
    // Collects the class name of each exception that escapes an event function.
    setUnhandledExceptionHandler([&](const RuntimeException& e) { reported.push_back(e.className()); });
    EXPECT_EQ(ping(handle, -1), 0); // the exception stays on this side, the default comes back
    setUnhandledExceptionHandler(nullptr);
    EXPECT_EQ(reported, std::vector<std::string>{"NilObjectException"});

    // Dropping the last reference destroys the thing, so the event pointer taken earlier must now
    // find no object.
    thing = nullptr;
    EXPECT_EQ(getEventInstance(handle, gBaseEvents[0].eventSlot), nullptr);
    EXPECT_EQ(ping(handle, 21), 0); // a stale function pointer finds no object
}

TEST_F(ObjectTest, PluginObjectsGetACppPartByAttaching)
{
    // A plug-in instance made by name has no C++ part until a wrapper attaches to it.
    FrameworkObject bare = pluginNewInstance("ObjTestDerivedKWB");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Object::fromHandle(bare), nullptr);
    struct Wrapper : Object {
        explicit Wrapper(FrameworkObject h) : Object(h) {}
    };
    // Building an Object from a handle attaches it as that handle's C++ part, so a second attach
    // throws.
    auto* wrapper = new Wrapper(bare);
    EXPECT_EQ(Object::fromHandle(bare), wrapper);
    EXPECT_THROW(new Wrapper(bare), RuntimeException);
    gLog.clear();
    Ref<Wrapper> owner = Ref<Wrapper>::adopt(wrapper); // takes over PluginNewInstance's reference
    owner = nullptr;
    // Only the plug-in destructors log, because Wrapper has no logging destructor.
    EXPECT_EQ(gLog, (std::vector<std::string>{"derived-", "base-"}));
    // The handle is dead now, so attaching to it throws NilObjectException.
    EXPECT_THROW(Wrapper{bare}, NilObjectException);
}

TEST_F(ObjectTest, AdoptingAMembersResultReusesOrAttachesTheCppPart)
{
    struct Wrapper : Object {
        explicit Wrapper(FrameworkObject h) : Object(h) {}
    };
    // adoptHandle takes over the reference the call returned and attaches a new Wrapper, since the
    // object has no C++ part.
    Ref<Wrapper> wrapped = adoptHandle<Wrapper>(pluginNewInstance("ObjTestBaseKWB"));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->referenceCount(), 1);

    lockObject(wrapped->handle()); // a member that returns the same object again
    // With a C++ part already attached, adoptHandle returns it and keeps the extra reference it
    // took over, giving a count of 2.
    Ref<Wrapper> again = adoptHandle<Wrapper>(wrapped->handle());
    EXPECT_EQ(again.get(), wrapped.get());
    EXPECT_EQ(wrapped->referenceCount(), 2);

    Ref<Thing> thing = makeRef<Thing>(thingClass());
    lockObject(thing->handle());
    // The thing's C++ part is a Thing, not a Wrapper, so adoption throws. The reference handed in
    // is given back, which leaves the count at 1.
    EXPECT_THROW(adoptHandle<Wrapper>(thing->handle()), NilObjectException);
    EXPECT_EQ(thing->referenceCount(), 1);
    // A null handle adopts to a null Ref.
    EXPECT_EQ(adoptHandle<Wrapper>(nullptr), nullptr);
}

TEST_F(ObjectTest, DeadAndForeignHandlesAreRefused)
{
    FrameworkObject bare = pluginNewInstance("ObjTestBaseKWB");
    // Gives up the only reference, so bare is a dead handle for the loop.
    unlockObject(bare);
    int stackWord = 0;
    // A pointer into the stack was never an object. The calls must not write through it, which the
    // check after the loop confirms.
    const FrameworkObject foreign = reinterpret_cast<FrameworkObject>(&stackWord);
    for (FrameworkObject h : {bare, foreign, FrameworkObject{}}) {
        EXPECT_FALSE(Object::isAlive(h));
        EXPECT_EQ(getEventInstance(h, gBaseEvents[0].eventSlot), nullptr);
        // Locking and unlocking a dead, foreign or null handle must change nothing.
        lockObject(h);
        unlockObject(h);
        EXPECT_EQ(memoryBlockGetPtr(h), nullptr);
    }
    EXPECT_EQ(stackWord, 0);
}

TEST_F(ObjectTest, NewInstanceNeedsARegisteredClassThatCanBeMade)
{
    EXPECT_EQ(pluginNewInstance(nullptr), nullptr);
    EXPECT_EQ(pluginNewInstance("NoSuchClassKWB"), nullptr);
    EXPECT_EQ(pluginNewInstance("ObjTestThing"), nullptr);  // a program class without a factory
    EXPECT_EQ(pluginNewInstance("Window"), nullptr);        // a framework class nobody can make yet
    // The root Object class can be made by name; the test then releases the one reference it got.
    FrameworkObject plain = pluginNewInstance("Object");
    EXPECT_TRUE(Object::isAlive(plain));
    unlockObject(plain);
}

// Objects, their classes and their counts are the main thread's: a check, a count or a new
// object from any other thread stops the process in debug and sanitizer builds, naming the code
// that called. (A race there would otherwise go unseen until a count went wrong.)
TEST_F(ObjectTest, AnotherThreadThatTouchesAnObjectIsStoppedAndNamed)
{
    // kChecked is false where the check is compiled out, so there would be no death to expect.
    if (!MainThread::kChecked)
        GTEST_SKIP() << "release builds do not check";
    // The threadsafe style re-runs the test binary for the child, which death tests need once
    // threads are started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<Thing> thing = makeRef<Thing>(thingClass());
    const FrameworkObject handle = thing->handle();
    const struct {
        const char* name;
        std::function<void()> touch;
        const char* caller;
    } cases[] = {
        {"LockObject", [&] { lockObject(handle); }, "lockObject"},
        {"UnlockObject", [&] { unlockObject(handle); }, "unlockObject"},
        {"a live check", [&] { (void)Object::isAlive(handle); }, "isAlive"},
        {"an event's look-up", [&] { (void)getEventInstance(handle, 0); }, "getEventInstance"},
        {"a new object", [&] { (void)pluginNewInstance("ObjTestBaseKWB"); }, "pluginNewInstance"},
        {"a Ref's copy", [&] { Ref<Thing> copy = thing; }, "Object::retain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each touch runs on a new thread. The child must die with a message naming ObjectStore,
        // the main-thread rule and the calling function.
        EXPECT_DEATH(std::thread(c.touch).join(),
                     std::string("fw::ObjectStore.*main-thread only.*") + c.caller);
    }
    EXPECT_EQ(thing->referenceCount(), 1) << "the main thread itself may";
}

TEST(GuardEvent, ReportsAndGivesTheDefault)
{
    std::vector<std::string> messages;
    setUnhandledExceptionHandler([&](const RuntimeException& e) { messages.push_back(e.what()); });
    // An event with nothing bound gives the default result 0.
    Event<int(int)> event;
    EXPECT_EQ(event.raise(3), 0);
    event.bind([](int n) -> int {
        if (n > 1)
            throw std::runtime_error("too big");
        return n + 1;
    });
    EXPECT_EQ(event.raise(1), 2);
    // The handler's std::runtime_error is reported as a RuntimeException carrying its message, and
    // the default 0 is returned.
    EXPECT_EQ(event.raise(5), 0);
    // guardEvent runs a callable the way an event does: a thrown exception is reported and the
    // return type's default comes back.
    EXPECT_EQ(guardEvent([]() -> int { throw FunctionNotFoundException("Foo.Bar as Integer"); }), 0);
    setUnhandledExceptionHandler(nullptr);
    ASSERT_EQ(messages.size(), 2u);
    // what() is the class name, a colon and the message.
    EXPECT_EQ(messages[0], "RuntimeException: too big");
    EXPECT_EQ(messages[1],
              "FunctionNotFoundException: The plug-in function \"Foo.Bar as Integer\" could not be found.");
}

} // namespace
