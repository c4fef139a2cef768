// A status item's registration with the StatusNotifierWatcher, seen from the watcher: no change
// signal before the watcher has answered, what changed meanwhile once after, and a new
// registration whenever a watcher has lost the item. The environment (private bus, application)
// comes from StatusItemPublisherTest.cpp, in the same executable.
#include "StatusItemPublisher.h"
#include "StderrCapture.h"
#include "TestApplication.h"
#include "TestWatcher.h"
#include "WatcherRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cocoa;

namespace {

// The members of the signals the watcher heard from the item before it answered.
std::string heardUnanswered(const TestWatcher& watcher, const QString& service)
{
    // Each unanswered signal adds its member name and a space, so two unanswered NewTitle signals
    // give "NewTitle NewTitle "; the tests compare with "" to check that nothing went out before
    // the watcher answered.
    std::string members;
    for (const TestWatcher::HeardSignal& signal : watcher.heard(service)) {
        if (!signal.answered)
            members += signal.member.toStdString() + " ";
    }
    return members;
}

// The arguments of the last signal of that name the watcher heard from the item.
QList<QVariant> lastHeard(const TestWatcher& watcher, const QString& service, const QString& member)
{
    // A later match overwrites an earlier one, so the last matching signal's arguments remain; an
    // empty list means no signal of that name was heard.
    QList<QVariant> arguments;
    for (const TestWatcher::HeardSignal& signal : watcher.heard(service)) {
        if (signal.member == member)
            arguments = signal.arguments;
    }
    return arguments;
}

// False when TestApplication::waitUntil gives up before the watcher has counted at least `count`
// registrations of the service.
bool waitForRegistrations(const TestWatcher& watcher, const QString& service, int count)
{
    return TestApplication::waitUntil([&] { return watcher.registrations(service) >= count; });
}

} // namespace

TEST(WatcherRegistrationNames, AnEntryNamesTheItemByItsBusNameOrItsConnectionWithAPath)
{
    const QString name = QStringLiteral("org.kde.StatusNotifierItem-42-1");
    const QString unique = QStringLiteral(":1.5");
    struct Case {
        const char* entry;
        bool names;
    };
    // An entry names the item when it is the bus name or the unique name, alone or followed by "/"
    // or "@/" and a path; "-42-12" and ":1.55" show that a longer name beginning with ours does
    // not match.
    const Case cases[] = {
        {"org.kde.StatusNotifierItem-42-1", true},                    // GNOME Shell's, ours
        {"org.kde.StatusNotifierItem-42-1/StatusNotifierItem", true}, // KDE's: service + path
        {":1.5/StatusNotifierItem", true},                            // a path registration
        {":1.5@/StatusNotifierItem", true},                           // GNOME Shell's form of it
        {":1.5", true},
        {"org.kde.StatusNotifierItem-42-12", false}, // another item of the process
        {"org.kde.StatusNotifierItem-42-1x/StatusNotifierItem", false},
        {":1.55/StatusNotifierItem", false},
        {"org.kde.StatusNotifierItem-42", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WatcherRegistration::namesItem(QString::fromLatin1(c.entry), name, unique),
                  c.names)
            << c.entry;
    }
    // With no unique name yet, an empty entry must not match.
    EXPECT_FALSE(WatcherRegistration::namesItem(QString(), name, QString()))
        << "a connection without a unique name yet";
}

TEST(WatcherRegistration, AWatcherThatAnswersLateHearsNoSignalBeforeAndEachChangeOnceAfter)
{
    TestWatcher watcher;
    ASSERT_TRUE(watcher.start());
    // Replies are delayed from here on, so the item's registration stays unanswered until
    // answerHeld().
    watcher.holdAnswers(true);
    StatusItemPublisher item;
    item.setTitle(AttributedText::plain(u"1.00 GB"));
    const QString service = item.serviceName();
    ASSERT_TRUE(waitForRegistrations(watcher, service, 1));

    // While the host builds its view of the item, everything changes, more than once.
    item.setTitle(AttributedText::plain(u"2.00 GB"));
    item.setTitle(AttributedText::plain(u"3.00 GB"));
    item.setToolTip(QStringLiteral("Free space"));
    // Gives the title and tooltip changes time to go out; any signal sent now would be counted as
    // unanswered.
    TestApplication::settle();
    EXPECT_EQ(heardUnanswered(watcher, service), "");

    // Once answered, each kind of change goes out once with its latest value: the two title
    // changes give a single NewTitle, and the label reads "3.00 GB".
    watcher.answerHeld();
    ASSERT_TRUE(TestApplication::waitUntil(
        [&] { return watcher.heardCount(service, QStringLiteral("NewIcon")) == 1; }));
    TestApplication::settle();
    EXPECT_EQ(heardUnanswered(watcher, service), "");
    EXPECT_EQ(watcher.heardCount(service, QStringLiteral("NewIcon")), 1);
    EXPECT_EQ(watcher.heardCount(service, QStringLiteral("NewTitle")), 1);
    EXPECT_EQ(watcher.heardCount(service, QStringLiteral("NewToolTip")), 1);
    EXPECT_EQ(watcher.heardCount(service, QStringLiteral("XAyatanaNewLabel")), 1);
    EXPECT_EQ(lastHeard(watcher, service, QStringLiteral("XAyatanaNewLabel")).value(0).toString(),
              "3.00 GB");
    // The late answer must not cause a second registration.
    EXPECT_EQ(watcher.registrations(service), 1);

    // Once known, a change goes out as it happens.
    item.setTitle(AttributedText::plain(u"4.00 GB"));
    EXPECT_TRUE(TestApplication::waitUntil(
        [&] { return watcher.heardCount(service, QStringLiteral("NewTitle")) == 2; }));
}

namespace {

// How a watcher loses an item, and what the test does before the item is made.
struct Loss {
    const char* how;
    std::function<void(TestWatcher&)> before;
    // Makes the current watcher lose `service`; may put another watcher in its place.
    std::function<void(std::unique_ptr<TestWatcher>&, const QString& service)> lose;
};

// Each way leaves the item unknown to the watcher; the last one is set up through `before`, so its
// `lose` does nothing.
const Loss kLosses[] = {
    {"the watcher starts again", {},
     [](std::unique_ptr<TestWatcher>& watcher, const QString&) {
         // The same TestWatcher object is started again, so its count still holds the first
         // registration.
         watcher->stop();
         TestApplication::settle(100);
         ASSERT_TRUE(watcher->start());
     }},
    {"another watcher takes the name over", {},
     [](std::unique_ptr<TestWatcher>& watcher, const QString&) {
         // The new watcher also delays its replies, so the registration it gets stays unanswered
         // like the first one; moving it into `watcher` makes the later checks look at it.
         auto other = std::make_unique<TestWatcher>();
         other->holdAnswers(true);
         ASSERT_TRUE(other->start(TestWatcher::Start::TakeOver));
         watcher = std::move(other);
     }},
    {"the watcher drops the item", {},
     [](std::unique_ptr<TestWatcher>& watcher, const QString& service) {
         // Entries that are not the item, one of them only a longer form of its name, must not
         // make it register again; only the last call drops the item.
         watcher->forget(QStringLiteral("org.kde.StatusNotifierItem-1-1")); // not ours
         watcher->forget(service + QStringLiteral("2")); // nor this
         TestApplication::settle(100);
         watcher->forget(service);
     }},
    {"the watcher's list leaves the item out",
     [](TestWatcher& watcher) { watcher.setListing(false); },
     [](std::unique_ptr<TestWatcher>&, const QString&) {}},
};

} // namespace

TEST(WatcherRegistration, AWatcherThatLostTheItemGetsExactlyOneNewRegistrationAndHearsNothingBeforeItsAnswer)
{
    for (const Loss& loss : kLosses) {
        SCOPED_TRACE(loss.how);
        auto watcher = std::make_unique<TestWatcher>();
        ASSERT_TRUE(watcher->start());
        if (loss.before)
            loss.before(*watcher);
        // Replies are held from the first registration on and released at answerHeld() below.
        watcher->holdAnswers(true);
        StatusItemPublisher item;
        item.setTitle(AttributedText::plain(u"1.00 GB"));
        const QString service = item.serviceName();
        ASSERT_TRUE(waitForRegistrations(*watcher, service, 1));
        watcher->answerHeld();
        TestApplication::settle(100);

        const TestWatcher* first = watcher.get();
        ASSERT_NO_FATAL_FAILURE(loss.lose(watcher, service));
        // A watcher that took over starts with no registration of the item, while the same watcher
        // has one already: the test waits for 2 after a restart or a drop and for 1 after a
        // takeover.
        const int before = watcher.get() == first ? 1 : 0;
        if (!waitForRegistrations(*watcher, service, before + 1)) {
            ADD_FAILURE() << "the item did not register again";
            // A failure here goes on to the next way of losing the item instead of ending the
            // test.
            continue;
        }
        // A change made while the new registration awaits its answer must not reach the watcher
        // before it.
        item.setTitle(AttributedText::plain(u"2.00 GB"));
        TestApplication::settle();
        EXPECT_EQ(heardUnanswered(*watcher, service), "");

        watcher->answerHeld();
        ASSERT_TRUE(TestApplication::waitUntil(
            [&] { return watcher->heardCount(service, QStringLiteral("NewTitle")) >= 1; }));
        // The longer wait gives an extra registration or an early signal time to show before the
        // counts are checked.
        TestApplication::settle(300);
        EXPECT_EQ(watcher->registrations(service), before + 1) << "exactly one new registration";
        EXPECT_EQ(heardUnanswered(*watcher, service), "");
        EXPECT_TRUE(watcher->registeredItems().contains(service));
    }
}

TEST(WatcherRegistration, AFailedRegistrationIsTriedAgainAtTheWatchersNextSignalAndNotBefore)
{
    TestWatcher watcher;
    ASSERT_TRUE(watcher.start());
    // Only the first registration is refused; the item's stderr is captured to count the lines it
    // writes about it.
    watcher.failRegistrations(1);
    StderrCapture capture;
    StatusItemPublisher item;
    const QString service = item.serviceName();
    ASSERT_TRUE(waitForRegistrations(watcher, service, 1));
    // Half a second with nothing on the bus must bring no second attempt.
    TestApplication::settle(500);
    EXPECT_EQ(watcher.registrations(service), 1) << "no retry on its own: an idle bus stays idle";
    item.setTitle(AttributedText::plain(u"1.00 GB"));
    TestApplication::settle();
    // A title change does not retry either, and a watcher that refused the item hears none of its
    // signals.
    EXPECT_TRUE(watcher.heard(service).isEmpty()) << "no watcher knows the item";
    const std::string said = capture.text();
    EXPECT_EQ(countLines(said, "the test watcher refuses"), 1) << said;

    // The watcher's host announcement is what makes the item register again.
    watcher.announceHost();
    ASSERT_TRUE(waitForRegistrations(watcher, service, 2));
    TestApplication::settle();
    EXPECT_EQ(watcher.registrations(service), 2);
    item.setTitle(AttributedText::plain(u"2.00 GB"));
    // After the accepted second registration, a change reaches the watcher.
    EXPECT_TRUE(TestApplication::waitUntil(
        [&] { return watcher.heardCount(service, QStringLiteral("NewTitle")) == 1; }));
    EXPECT_EQ(heardUnanswered(watcher, service), "");
}
