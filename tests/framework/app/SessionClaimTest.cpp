// One program per session where there is no bus: the lock in the user's runtime folder decides,
// it goes with the process that held it, however that process ends, and no program the holder
// starts keeps it. (The bus is the end-to-end tests': tests/e2e/SecondStartTest.)
#include "SessionClaim.h"
#include "GuiSession.h"
#include "TemporaryFolder.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString kName = QStringLiteral("org.brenvik.ClaimTest");

// No bus: a connection of a name nothing ever connected.
QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("session-claim-test-no-bus"));
}

std::unique_ptr<fw::SessionClaim> claimIn(const TemporaryFolder& folder,
                                          const QString& name = kName)
{
    const QString path = QString::fromStdString(folder.path().string());
    return std::make_unique<fw::SessionClaim>(name, noBus(), [path] { return path; });
}

QString lockFile(const TemporaryFolder& folder)
{
    return QString::fromStdString(folder.file(kName.toStdString() + ".lock"));
}

// A process that takes the lock the way the program does, holds it until it is killed, and
// tells the test through a pipe once it holds it.
pid_t lockHolder(const QString& path)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const QByteArray file = path.toLocal8Bit();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT, 0600);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &held, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char held = 'n';
    const bool told = pid > 0 && ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    return told && held == 'y' ? pid : -1;
}

TEST(SessionClaim, WithoutABusTheLockInTheRuntimeFolderDecides)
{
    fw::GuiSession::ensure();
    const TemporaryFolder folder;
    auto first = claimIn(folder);
    ASSERT_EQ(first->result(), fw::SessionClaim::Result::Claimed);
    const QFileInfo lock(lockFile(folder));
    EXPECT_TRUE(lock.isFile());
    EXPECT_EQ(lock.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions())
        << "the lock file is the user's alone";

    const auto second = claimIn(folder);
    EXPECT_EQ(second->result(), fw::SessionClaim::Result::HeldElsewhere);
    EXPECT_EQ(second->lockPath(), lockFile(folder));
    EXPECT_EQ(second->heldElsewhereText(QStringLiteral("Brenvik")),
              QStringLiteral("Brenvik is already running in this session (it holds the lock "
                             "%1); this start ends.")
                  .arg(lockFile(folder)));
    EXPECT_EQ(claimIn(folder, kName + QStringLiteral(".Other"))->result(),
              fw::SessionClaim::Result::Claimed)
        << "another program's name is another claim";

    first.reset();
    EXPECT_TRUE(QFileInfo::exists(lockFile(folder))) << "the file stays for the next start";
    EXPECT_EQ(claimIn(folder)->result(), fw::SessionClaim::Result::Claimed)
        << "the claim went with its holder";
}

TEST(SessionClaim, ALockHeldByAProcessThatIsKilledIsFreeAgain)
{
    fw::GuiSession::ensure();
    const TemporaryFolder folder;
    const pid_t holder = lockHolder(lockFile(folder));
    ASSERT_GT(holder, 0) << "no process took the lock";
    EXPECT_EQ(claimIn(folder)->result(), fw::SessionClaim::Result::HeldElsewhere);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(claimIn(folder)->result(), fw::SessionClaim::Result::Claimed);
}

TEST(SessionClaim, ProgramsTheHolderStartsDoNotKeepTheLock)
{
    fw::GuiSession::ensure();
    const TemporaryFolder folder;
    auto claim = claimIn(folder);
    ASSERT_EQ(claim->result(), fw::SessionClaim::Result::Claimed);
    // A program started while the claim holds (a browser the program opens) outlives it.
    QProcess started;
    started.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(started.waitForStarted());
    claim.reset();

    EXPECT_EQ(claimIn(folder)->result(), fw::SessionClaim::Result::Claimed);
    started.kill();
    started.waitForFinished();
}

struct NoPlace {
    const char* name;
    const char* claimName;
    const char* folder; // "" none; "missing": a folder that does not exist; else the temp folder
};

void PrintTo(const NoPlace& c, std::ostream* os)
{
    *os << c.name;
}

class SessionClaimNoPlace : public testing::TestWithParam<NoPlace>
{
};

TEST_P(SessionClaimNoPlace, NothingIsCheckedAndTheProgramRuns)
{
    fw::GuiSession::ensure();
    const NoPlace& c = GetParam();
    const TemporaryFolder temporary;
    const std::string folderText = c.folder;
    const QString folder = folderText.empty() ? QString()
                           : folderText == "missing"
                               ? QString::fromStdString(temporary.file("gone"))
                               : QString::fromStdString(temporary.path().string());
    const fw::SessionClaim claim(QString::fromLatin1(c.claimName), noBus(), [&] { return folder; });
    EXPECT_EQ(claim.result(), fw::SessionClaim::Result::NotChecked);
    EXPECT_EQ(temporary.entries(), 0u) << "nothing was made in the runtime folder";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionClaimNoPlace,
    testing::Values(NoPlace{"NoRuntimeFolder", "org.brenvik.ClaimTest", ""},
                    NoPlace{"RuntimeFolderMissing", "org.brenvik.ClaimTest", "missing"},
                    NoPlace{"NameWithASlash", "../org.brenvik.ClaimTest", "temporary"},
                    NoPlace{"NoName", "", "temporary"}),
    [](const testing::TestParamInfo<NoPlace>& info) { return std::string(info.param.name); });

} // namespace
