// Events, parameters and handler dispatch on the application target.
#include <Carbon/CarbonEvents.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Every handler and event in these tests uses this class. Handlers installed for another kind are
// used to check that dispatch filters by kind.
constexpr OSType kTestClass = fourCC("tEsT");
constexpr UInt32 kTestKind = fourCC("kind");

// What one handler does when called: log its name, maybe pass on through
// CallNextEventHandler, then answer `result`.
struct Step {
    // Shared by all the steps of a test, so the order in which the handlers ran can be compared as
    // a list.
    std::vector<std::string>* log;
    std::string name;
    OSStatus result = noErr;
    bool callNext = false;
    // Keeps its initial value unless callNext is set. In that case it holds what the rest of the
    // chain answered.
    OSStatus nextResult = 1;
    // When set, the handler removes this other handler before anything else, which checks removal
    // in the middle of a dispatch.
    EventHandlerRef removeOnCall = nullptr;
};

// The handler first logs its name, then removes removeOnCall, then optionally passes on. Doing the
// removal before calling next means a removed handler later in the chain is not reached.
OSStatus stepHandler(EventHandlerCallRef call, EventRef event, void* userData)
{
    auto* step = static_cast<Step*>(userData);
    step->log->push_back(step->name);
    if (step->removeOnCall)
        RemoveEventHandler(step->removeOnCall);
    if (step->callNext)
        step->nextResult = CallNextEventHandler(call, event);
    return step->result;
}

// The exception leaves the handler. The dispatch must turn it into eventInternalErr instead of
// letting it propagate.
OSStatus throwingHandler(EventHandlerCallRef, EventRef, void*)
{
    throw std::runtime_error("handler failure");
}

// Records every handler it installs and every event it creates, so TearDown removes and releases
// them even when an assertion ends the test early. A handler a test already removed stays in the
// list, and the second removal is not checked.
class CarbonEvents : public testing::Test
{
protected:
    void TearDown() override
    {
        for (EventHandlerRef ref : m_installed)
            RemoveEventHandler(ref);
        for (EventRef event : m_events)
            ReleaseEvent(event);
    }

    EventHandlerRef install(Step& step, UInt32 kind = kTestKind)
    {
        return install(stepHandler, &step, kind);
    }

    // Installs for one class and kind on the application target. The ref is recorded whatever the
    // install answered.
    EventHandlerRef install(EventHandlerUPP proc, void* userData, UInt32 kind = kTestKind)
    {
        const EventTypeSpec type = {kTestClass, kind};
        EventHandlerRef ref = nullptr;
        EXPECT_EQ(InstallApplicationEventHandler(proc, 1, &type, userData, &ref), noErr);
        m_installed.push_back(ref);
        return ref;
    }

    // The fixture holds the one reference CreateEvent returns and releases it in TearDown, so
    // tests never release their events.
    EventRef event(UInt32 kind = kTestKind)
    {
        EventRef e = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, kTestClass, kind, 0, kEventAttributeNone, &e), noErr);
        m_events.push_back(e);
        return e;
    }

    OSStatus send(EventRef e) { return SendEventToEventTarget(e, GetApplicationEventTarget()); }

    std::vector<std::string> m_log;

private:
    std::vector<EventHandlerRef> m_installed;
    std::vector<EventRef> m_events;
};

TEST_F(CarbonEvents, NewestHandlerFirstAndNotHandledPassesOn)
{
    // Handlers run newest first. newest passes with eventNotHandledErr, middle answers 7, and that
    // ends the dispatch, so oldest never runs.
    Step oldest{&m_log, "oldest"}, middle{&m_log, "middle"}, newest{&m_log, "newest"};
    newest.result = eventNotHandledErr;
    middle.result = 7;
    install(oldest);
    install(middle);
    install(newest);
    EXPECT_EQ(send(event()), 7);
    EXPECT_EQ(m_log, (std::vector<std::string>{"newest", "middle"}));
}

TEST_F(CarbonEvents, CallNextEventHandlerRunsTheRestOfTheChainOnce)
{
    Step oldest{&m_log, "oldest"}, newest{&m_log, "newest"};
    oldest.result = 5;
    newest.callNext = true;
    newest.result = eventNotHandledErr; // passes on after the chain already ran
    install(oldest);
    install(newest);
    // CallNextEventHandler runs oldest and returns its 5. newest then answers eventNotHandledErr,
    // but oldest does not run a second time and the dispatch returns newest's answer.
    EXPECT_EQ(send(event()), eventNotHandledErr);
    EXPECT_EQ(newest.nextResult, 5);
    EXPECT_EQ(m_log, (std::vector<std::string>{"newest", "oldest"}));

    m_log.clear();
    // The chain is now last, newest, oldest. The handlers after last both pass, so its call to the
    // rest answers eventNotHandledErr, while last's own default noErr becomes the result.
    Step last{&m_log, "last"};
    last.callNext = true;
    install(last);
    oldest.result = eventNotHandledErr;
    newest.callNext = false;
    newest.result = eventNotHandledErr;
    EXPECT_EQ(send(event()), noErr);
    EXPECT_EQ(last.nextResult, eventNotHandledErr) << "nobody after it took the event";
}

TEST_F(CarbonEvents, OnlyHandlersOfTheEventsClassAndKindRun)
{
    Step other{&m_log, "other"};
    install(other, fourCC("othr"));
    // With no handler for the event's kind, sending answers eventNotHandledErr.
    EXPECT_EQ(send(event()), eventNotHandledErr);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(CarbonEvents, HandlersMayRemoveAndInstallDuringADispatch)
{
    Step victim{&m_log, "victim"}, remover{&m_log, "remover"};
    remover.result = eventNotHandledErr;
    victim.result = eventNotHandledErr;
    const EventHandlerRef victimRef = install(victim);
    remover.removeOnCall = victimRef;
    // remover is installed after victim, so it runs first and removes victim before the dispatch
    // reaches it.
    install(remover);
    EXPECT_EQ(send(event()), eventNotHandledErr);
    EXPECT_EQ(m_log, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(RemoveEventHandler(victimRef), paramErr) << "already removed";
}

TEST_F(CarbonEvents, AThrowingHandlerEndsTheDispatchWithAnError)
{
    Step older{&m_log, "older"};
    install(older);
    // The throwing handler is newer, so it runs first. The older handler must not run after the
    // exception.
    install(throwingHandler, nullptr);
    EXPECT_EQ(send(event()), eventInternalErr);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(CarbonEvents, BadArgumentsAreRefused)
{
    // Refused arguments: a null target, a null handler, a null type list with a count of 2,
    // pointers that are not a handler or call ref, a null event or target, and a null output
    // pointer.
    EventTypeSpec type = {kTestClass, kTestKind};
    EXPECT_EQ(InstallEventHandler(nullptr, stepHandler, 1, &type, nullptr, nullptr), paramErr);
    EXPECT_EQ(InstallApplicationEventHandler(nullptr, 1, &type, nullptr, nullptr), paramErr);
    EXPECT_EQ(InstallApplicationEventHandler(stepHandler, 2, nullptr, nullptr, nullptr), paramErr);
    EXPECT_EQ(RemoveEventHandler(reinterpret_cast<EventHandlerRef>(&type)), paramErr);
    EXPECT_EQ(CallNextEventHandler(reinterpret_cast<EventHandlerCallRef>(&type), event()),
              paramErr);
    EXPECT_EQ(SendEventToEventTarget(nullptr, GetApplicationEventTarget()), paramErr);
    EXPECT_EQ(SendEventToEventTarget(event(), nullptr), paramErr);
    EXPECT_EQ(CreateEvent(nullptr, kTestClass, kTestKind, 0, 0, nullptr), paramErr);
}

TEST_F(CarbonEvents, EventsKnowTheirClassKindAndCount)
{
    EventRef e = event(fourCC("KwBm"));
    EXPECT_EQ(GetEventClass(e), kTestClass);
    EXPECT_EQ(GetEventKind(e), fourCC("KwBm"));
    // CreateEvent gives a count of 1, and RetainEvent returns the event it was given.
    // NewEventHandlerUPP hands back the same function pointer.
    EXPECT_EQ(GetEventRetainCount(e), 1u);
    EXPECT_EQ(RetainEvent(e), e);
    EXPECT_EQ(GetEventRetainCount(e), 2u);
    ReleaseEvent(e);
    EXPECT_EQ(GetEventRetainCount(e), 1u);
    EXPECT_EQ(NewEventHandlerUPP(stepHandler), stepHandler);
}

TEST_F(CarbonEvents, ParametersKeepTheirTypeAndSize)
{
    EventRef e = event();
    const SInt32 id = 7;
    void* const owner = this;
    // Each parameter is stored with its type and byte size, and reading it back with the same type
    // and size copies it out. Setting the same name again replaces the value.
    EXPECT_EQ(SetEventParameter(e, fourCC("stID"), typeLongInteger, 4, &id), noErr);
    EXPECT_EQ(SetEventParameter(e, fourCC("stRF"), typePtr, sizeof owner, &owner), noErr);
    EXPECT_EQ(SetEventParameter(e, fourCC("text"), fourCC("TEXT"), 5, "hello"), noErr);

    SInt32 readId = 0;
    EXPECT_EQ(GetEventParameter(e, fourCC("stID"), typeLongInteger, nullptr, 4, nullptr, &readId),
              noErr);
    EXPECT_EQ(readId, 7);
    void* readOwner = nullptr;
    EXPECT_EQ(GetEventParameter(e, fourCC("stRF"), typePtr, nullptr, sizeof readOwner, nullptr,
                                &readOwner),
              noErr);
    EXPECT_EQ(readOwner, owner);

    EventParamType actualType = 0;
    ByteCount actualSize = 0;
    // A wild-card type with a size of 0 and no buffer only reports the stored type and size.
    EXPECT_EQ(
        GetEventParameter(e, fourCC("text"), typeWildCard, &actualType, 0, &actualSize, nullptr),
        noErr);
    EXPECT_EQ(actualType, fourCC("TEXT"));
    EXPECT_EQ(actualSize, 5u);

    const SInt32 replaced = 9;
    EXPECT_EQ(SetEventParameter(e, fourCC("stID"), typeLongInteger, 4, &replaced), noErr);
    EXPECT_EQ(GetEventParameter(e, fourCC("stID"), typeLongInteger, nullptr, 4, nullptr, &readId),
              noErr);
    EXPECT_EQ(readId, 9);
}

TEST_F(CarbonEvents, ParameterErrors)
{
    EventRef e = event();
    const uint64_t wide = 0x1122334455667788u;
    const SInt32 narrow = 1;
    struct SetCase {
        const char* what;
        EventParamType type;
        ByteCount size;
        const void* data;
        OSStatus expected;
    };
    // Sizes are checked against the type: a long integer must be 4 bytes, a pointer must be
    // pointer-sized, and a 4-byte boolean is refused. The wild-card type cannot be stored, and
    // null data or a null event is refused.
    const SetCase sets[] = {
        {"long of 8 bytes", typeLongInteger, 8, &wide, paramErr},
        {"ptr of 4 bytes", typePtr, 4, &narrow, paramErr},
        {"bool of 4 bytes", typeBoolean, 4, &narrow, paramErr},
        {"wild card type", typeWildCard, 4, &narrow, paramErr},
        {"null data", fourCC("TEXT"), 4, nullptr, paramErr},
    };
    for (const SetCase& c : sets) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetEventParameter(e, fourCC("bad "), c.type, c.size, c.data), c.expected);
    }
    EXPECT_EQ(SetEventParameter(nullptr, fourCC("x   "), typeLongInteger, 4, &narrow), paramErr);

    // A pointer asked for as a long integer fails with errAECoercionFail. A 4-byte buffer for it
    // fails with errAEBufferTooSmall but still reports the real size. The 0x5A5A sentinel shows
    // that nothing was copied in either case.
    ASSERT_EQ(SetEventParameter(e, fourCC("stRF"), typePtr, sizeof(void*), &e), noErr);
    SInt32 out = 0x5A5A;
    EXPECT_EQ(GetEventParameter(e, fourCC("stRF"), typeLongInteger, nullptr, 4, nullptr, &out),
              errAECoercionFail)
        << "an address never travels as a 4-byte integer";
    ByteCount actualSize = 0;
    EXPECT_EQ(GetEventParameter(e, fourCC("stRF"), typePtr, nullptr, 4, &actualSize, &out),
              errAEBufferTooSmall);
    EXPECT_EQ(out, 0x5A5A) << "nothing copied";
    EXPECT_EQ(actualSize, sizeof(void*));
    // An unknown name answers eventParameterNotFoundErr, while a null event answers paramErr.
    EXPECT_EQ(GetEventParameter(e, fourCC("none"), typeLongInteger, nullptr, 4, nullptr, &out),
              eventParameterNotFoundErr);
    EXPECT_EQ(
        GetEventParameter(nullptr, fourCC("none"), typeLongInteger, nullptr, 4, nullptr, &out),
        paramErr);
}

} // namespace
