// One program per user session: a second start while one runs finds it (its name on the session
// bus, or without a bus its lock in the runtime folder), says so in one line and ends with exit
// code 0 before it touches anything; once the first has died, the next start runs normally.
#include "AutostartEntries.h"
#include "E2ETest.h"
#include "TestApplication.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

const QString kSessionName = QStringLiteral("org.brenvik.Brenvik");
const QString kLoginItemName = QStringLiteral("Brenvik.app");
constexpr int kStartMs = 60000; // a start under valgrind on a busy machine

struct Session {
    const char* name;
    bool bus;            // false: the program finds no session bus
    const char* claimed; // how the second start's line names where it found the first
};

void PrintTo(const Session& session, std::ostream* os)
{
    *os << session.name;
}

// True while a process holds the lock (the test's own try to take it fails).
bool lockHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SecondStartTest : public E2ETest, public ::testing::WithParamInterface<Session>
{
protected:
    static ProgramUnderTest::Options options(bool unwrapped)
    {
        ProgramUnderTest::Options o;
        o.unwrapped = unwrapped;
        if (!GetParam().bus)
            o.variables.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("unix:path=/nonexistent/brenvik-no-bus"));
        return o;
    }

    QString lockPath()
    {
        return program().runtimeFolder() + QLatin1Char('/') + kSessionName +
               QStringLiteral(".lock");
    }

    // The session's name is held by `running` (on the bus, or its lock when there is none).
    bool claimedBy(ProgramUnderTest& running)
    {
        return TestApplication::waitUntil(
                   [&] {
                       if (!running.isRunning())
                           return true;
                       if (!GetParam().bus)
                           return lockHeld(lockPath());
                       const QDBusReply<uint> owner =
                           QDBusConnection::sessionBus().interface()->servicePid(kSessionName);
                       return owner.isValid() && owner.value() == uint(running.pid());
                   },
                   kStartMs) &&
               running.isRunning();
    }
};

TEST_P(SecondStartTest, SecondStartEndsAtOnceAndTheNextAfterACrashRuns)
{
    const Session& session = GetParam();
    PreferenceFile::Entries preferences = quietPreferences();
    set(preferences, QStringLiteral("AutoLG"), QStringLiteral("Yes"));
    ASSERT_TRUE(writePreferences(preferences));
    // The first is killed below: it runs without a wrapper, which could not report on it.
    ASSERT_TRUE(program().start(options(true))) << program().startError().toStdString();
    ASSERT_TRUE(claimedBy(program())) << "the first start did not claim the session";
    const QString item = session.bus ? waitForItem() : QString();
    if (session.bus) {
        ASSERT_FALSE(item.isEmpty()) << "no status item registered";
    }
    // Its start-up is over once the login item is there (without a bus nothing else shows).
    ASSERT_TRUE(TestApplication::waitUntil(
        [&] {
            return AutostartEntries::named(program().autostartFolder(), kLoginItemName).size() == 1;
        },
        kStartMs));

    // What any start that got further would change: the login item, which the user has just
    // removed, would come back; the first-run window would open (and the file be read).
    ASSERT_TRUE(QFile::remove(
        AutostartEntries::named(program().autostartFolder(), kLoginItemName).first().file));
    PreferenceFile::Entries firstRun = preferences;
    firstRun.removeIf([](const auto& entry) { return entry.first == QLatin1String("FirstTime"); });
    ASSERT_TRUE(writePreferences(firstRun));
    const QByteArray preferenceBytes = contents(program().preferencePath());

    const std::unique_ptr<ProgramUnderTest> second = program().sameUser();
    second->setLogFile(artifactPath(QStringLiteral("second.log")));
    ASSERT_TRUE(second->start(options(false))) << second->startError().toStdString();
    const QString secondItem = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(second->pid());
    ASSERT_TRUE(second->waitForExit(kStartMs)) << "the second start did not end by itself";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    const QString where = session.bus ? QString::fromLatin1(session.claimed)
                                      : QString::fromLatin1(session.claimed).arg(lockPath());
    EXPECT_EQ(second->log(),
              QStringLiteral("Brenvik is already running in this session (%1); this start ends.\n")
                  .arg(where));

    // The first is as it was; the second touched nothing.
    EXPECT_TRUE(program().isRunning());
    EXPECT_TRUE(claimedBy(program())) << "the first lost its claim of the session";
    if (session.bus) {
        EXPECT_TRUE(watcher().registeredItems().contains(item));
        EXPECT_FALSE(label(item).isEmpty());
        EXPECT_EQ(watcher().registrations(secondItem), 0) << "the second start made an item";
    }
    EXPECT_TRUE(AutostartEntries::named(program().autostartFolder(), kLoginItemName).isEmpty())
        << "the second start brought the login item back";
    EXPECT_EQ(contents(program().preferencePath()), preferenceBytes);

    // The first dies without a word; the name (or the lock) goes with it.
    program().crash();
    ASSERT_TRUE(writePreferences(preferences));
    ASSERT_TRUE(program().start(options(false))) << program().startError().toStdString();
    EXPECT_TRUE(claimedBy(program())) << "a start after the first died did not run";
    EXPECT_TRUE(TestApplication::waitUntil(
        [&] {
            return !AutostartEntries::named(program().autostartFolder(), kLoginItemName).isEmpty();
        },
        kStartMs))
        << "the start after the first died did not bring the login item into line";
    if (session.bus) {
        EXPECT_FALSE(waitForItem(kStartMs).isEmpty()) << "no status item after the restart";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SecondStartTest,
    ::testing::Values(Session{"OnTheSessionBus", true,
                              "it owns org.brenvik.Brenvik on the session bus"},
                      Session{"WithoutABus", false, "it holds the lock %1"}),
    [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

} // namespace
