/*
 * Starts the built program as a child process whose environment is rebuilt around a temporary
 * home, and ends it on request or on destruction. The constructor creates the home's config,
 * cache, data and runtime folders. start() removes the test's desktop variables, points the XDG
 * folders, session bus and LC_ALL at private values, adds the caller's variables, and may wrap the
 * program in the tool named by BRENVIK_E2E_WRAPPER. Between fork and exec the child arranges to
 * die with the test and, when asked, mounts a private tmpfs volume. Objects from sameUser() share
 * one home through a shared pointer, so the folder lives until the last of them goes.
 */
#include "ProgramUnderTest.h"

#include "ChildProcess.h"
#include "PrivateSessionBus.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Exit code of the child when any namespace or mount step fails, before the program itself has
// run.
constexpr int kMountFailedExitCode = 125;
constexpr const char* kBundleIdentifier = "org.brenvik.Brenvik";

// Variables that would lead the program to the test's own desktop, display or settings.
const char* const kDroppedVariables[] = {"DISPLAY",
                                         "WAYLAND_DISPLAY",
                                         "QT_QPA_PLATFORM",
                                         "XDG_CONFIG_HOME",
                                         "XDG_CACHE_HOME",
                                         "XDG_DATA_HOME",
                                         "XDG_STATE_HOME",
                                         "XDG_RUNTIME_DIR",
                                         "XDG_CURRENT_DESKTOP",
                                         "XDG_SESSION_TYPE",
                                         "DBUS_SESSION_BUS_ADDRESS",
                                         "XAUTHORITY",
                                         "LANG",
                                         "LANGUAGE",
                                         "LC_ALL",
                                         "LC_TIME"};

// Runs in the forked child, so it reports with write() and ends with _exit() instead of Qt or
// stdio; errno is turned into text before any write can change it.
void childFail(const char* what)
{
    const char* reason = std::strerror(errno);
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, what, std::strlen(what));
    ignored = write(STDERR_FILENO, reason, std::strlen(reason));
    ignored = write(STDERR_FILENO, "\n", 1);
    _exit(kMountFailedExitCode);
}

// In the child, before the program runs: a mount namespace of its own, in which /media is a
// small tmpfs of its own holding the volume's mount point. Whatever happens to the test, the
// volume and its folder go with the program, and no other process sees them.
void mountPrivateVolume(const char* mountPoint)
{
    if (unshare(CLONE_NEWNS) != 0)
        childFail("e2e: unshare: ");
    // Without making every mount recursively private, the tmpfs mounts below could propagate back
    // to the host's shared mount tree.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        childFail("e2e: private mounts: ");
    // A fresh /media hides the host's /media from the program and gives mkdir a writable place for
    // the single mount point folder.
    if (mount("brenvik-e2e-media", "/media", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") !=
        0)
        childFail("e2e: mount /media: ");
    if (mkdir(mountPoint, 0755) != 0)
        childFail("e2e: mount point: ");
    // For tmpfsVolume "usb" the program sees a 5 MB tmpfs at /media/usb, and only inside its own
    // namespace.
    if (mount("brenvik-e2e", mountPoint, "tmpfs", MS_NOSUID | MS_NODEV, "size=5m,mode=0755") != 0)
        childFail("e2e: mount tmpfs: ");
}

} // namespace

// The run folder gets owner-only access (0700), as XDG_RUNTIME_DIR requires.
ProgramUnderTest::ProgramUnderTest() : m_home(std::make_shared<QTemporaryDir>())
{
    for (const char* folder : {".config", ".cache", ".local/share", "run"})
        QDir(m_home->path()).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

ProgramUnderTest::ProgramUnderTest(std::shared_ptr<QTemporaryDir> home) : m_home(std::move(home)) {}

std::unique_ptr<ProgramUnderTest> ProgramUnderTest::sameUser() const
{
    // make_unique cannot reach the private constructor, hence new; the shared home is not
    // recreated, so the second object finds the files the first run left.
    return std::unique_ptr<ProgramUnderTest>(new ProgramUnderTest(m_home));
}

ProgramUnderTest::~ProgramUnderTest()
{
    stop();
}

QString ProgramUnderTest::programPath()
{
    return QStringLiteral(BRENVIK_PROGRAM);
}

QString ProgramUnderTest::configHome() const
{
    return m_home->filePath(QStringLiteral(".config"));
}

QString ProgramUnderTest::runtimeFolder() const
{
    return m_home->filePath(QStringLiteral("run"));
}

QString ProgramUnderTest::preferencePath() const
{
    return configHome() + QLatin1Char('/') + QLatin1String(kBundleIdentifier) +
           QLatin1String(".plist");
}

QString ProgramUnderTest::autostartFolder() const
{
    return configHome() + QStringLiteral("/autostart");
}

QString ProgramUnderTest::log() const
{
    // Empty when no log file was set or it cannot be opened.
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool ProgramUnderTest::start(const Options& options)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kDroppedVariables)
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       m_home->filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       m_home->filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromStdString(PrivateSessionBus::address()));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // DISPLAY was removed above, so it reaches the program only when the caller names one.
    if (!options.display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), options.display);
    // Applied last, so caller variables override any value set above, e.g. a
    // DBUS_SESSION_BUS_ADDRESS pointing nowhere.
    for (const auto& [name, value] : options.variables.asKeyValueRange())
        environment.insert(name, value);
    // Read by the sanitizer runtime of sanitizer builds only, never by the program.
    const QString suppressions =
        QStringLiteral("suppressions=" BRENVIK_SOURCE_DIR "/tests/e2e/lsan-suppressions.txt");
    // An existing LSAN_OPTIONS keeps its settings: "detect_leaks=1" becomes
    // "detect_leaks=1:suppressions=…".
    const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       leakOptions.isEmpty() ? suppressions
                                             : leakOptions + QLatin1Char(':') + suppressions);

    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(home());
    // A tool that runs the program, with its options (CI's memory check sets valgrind here).
    const QStringList wrapper =
        options.unwrapped ? QStringList()
                          : QProcess::splitCommand(qEnvironmentVariable("BRENVIK_E2E_WRAPPER"));
    const QString program = options.program.isEmpty() ? programPath() : options.program;
    // With wrapper "valgrind --quiet" the process is valgrind with arguments --quiet and the
    // program path; without one, the program itself with no arguments.
    m_process.setProgram(wrapper.isEmpty() ? program : wrapper.first());
    m_process.setArguments(wrapper.isEmpty() ? QStringList() : wrapper.mid(1) << program);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps every run's output when one object starts more than once; with no file, the
    // merged output stays in the QProcess buffer.
    if (!m_logFile.isEmpty())
        m_process.setStandardOutputFile(m_logFile, QIODevice::Append);
    // Converted before start so the child lambda captures a plain std::string by value.
    const std::string mountPoint = options.tmpfsVolume.isEmpty()
                                       ? std::string()
                                       : mediaMountPoint(options.tmpfsVolume).toStdString();
    m_process.setChildProcessModifier([mountPoint] {
        // In the child before exec: the kernel sends SIGKILL when the parent thread ends, so a
        // dying test leaves no program behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!mountPoint.empty())
            mountPrivateVolume(mountPoint.c_str());
    });
    m_process.start();
    // On failure the reason stays in startError() for the test's message.
    if (!m_process.waitForStarted(10000)) {
        m_startError = QStringLiteral("the program did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

bool ProgramUnderTest::waitForExit(int timeoutMs)
{
    // A process that has already ended counts as exited at once, without waiting.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

void ProgramUnderTest::stop()
{
    ChildProcess::stop(m_process);
}

void ProgramUnderTest::crash()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}
