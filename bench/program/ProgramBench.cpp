// The built program as a user runs it, measured from outside on a private session bus with a
// status-notifier watcher and dbus-monitor:
//   registered_ms         from the start of the process to the item's registration
//   rss_start_kb          resident memory once registered (and 5 s later)
//   idle_cpu_percent      CPU time over the idle window as a share of one core (/proc)
//   median_tick_cpu_us    the CPU time of the median 2-second step of that window (schedstat),
//                         which a few slow steps of a busy machine do not move
//   dbus_messages         messages the program's connections sent during the idle window (what
//                         they were goes to standard error)
// The program gets a temporary home with settings that keep it quiet (no first-run window,
// no warning, no login or uptime item). As root it also gets a root volume of its own that
// nothing writes to: a tmpfs holding binds of the machine's folders, in a mount namespace of
// its own, so that its free space, and with it everything the program shows, stays as it is
// however busy the machine's disk is. Without root (or with --machine-root) the figures say how
// often the label changed meanwhile.
//
//   brenvik_program_bench [--idle-seconds=60] [--machine-root]
#include "PanelClient.h"
#include "CommandLine.h"
#include "PrivateSessionBus.h"
#include "TestApplication.h"
#include "TestWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kQuietPreferences = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>FirstTime</key><string>nope</string>
	<key>UG</key><string>0</string>
	<key>AutoLG</key><string>No</string>
	<key>ShowUptime</key><string>No</string>
	<key>Sounds</key><string>No</string>
	<key>Emailwarning</key><false/>
	<key>OthersChecked</key><false/>
</dict>
</plist>
)";

// The program's quiet root: a tmpfs with binds of the machine's folders the program needs
// (bin, lib and sbin are links into usr on Debian 12). The program measures its startup volume
// at /etc, so /etc is an overlay whose upper layer lies on the tmpfs: the files are the
// machine's, the free space the tmpfs's. Every path is made before the fork, since the child
// may only make system calls.
class QuietRoot {
public:
    explicit QuietRoot(const std::string& root) : m_root(root)
    {
        for (const char* folder : {"usr", "dev", "proc", "sys", "tmp", "var", "work", "run"}) {
            if (access((std::string("/") + folder).c_str(), F_OK) == 0)
                m_binds.push_back({std::string("/") + folder, root + "/" + folder});
        }
        for (const char* folder : {"bin", "lib", "lib32", "lib64", "sbin"})
            m_links.push_back({std::string("usr/") + folder, root + "/" + folder});
        m_upper = root + "/.etc-upper";
        m_work = root + "/.etc-work";
        m_etc = root + "/etc";
        m_overlay = "lowerdir=/etc,upperdir=" + m_upper + ",workdir=" + m_work;
    }

    // In the program's process before it starts.
    void enter() const
    {
        if (unshare(CLONE_NEWNS) != 0)
            childFail("quiet root: unshare: ");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            childFail("quiet root: private mounts: ");
        if (mount("brenvik-quiet-root", m_root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") != 0)
            childFail("quiet root: tmpfs: ");
        for (const auto& [source, target] : m_binds) {
            if (mkdir(target.c_str(), 0755) != 0 || mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                childFail("quiet root: bind: ");
        }
        for (const auto& [text, path] : m_links) {
            if (symlink(text.c_str(), path.c_str()) != 0)
                childFail("quiet root: link: ");
        }
        for (const std::string* folder : {&m_upper, &m_work, &m_etc}) {
            if (mkdir(folder->c_str(), 0755) != 0)
                childFail("quiet root: etc: ");
        }
        if (mount("brenvik-quiet-etc", m_etc.c_str(), "overlay", 0, m_overlay.c_str()) != 0)
            childFail("quiet root: overlay on etc: ");
        if (chroot(m_root.c_str()) != 0 || chdir("/") != 0)
            childFail("quiet root: chroot: ");
    }

private:
    [[noreturn]] static void childFail(const char* what)
    {
        const char* reason = std::strerror(errno);
        [[maybe_unused]] ssize_t n = write(STDERR_FILENO, what, std::strlen(what));
        n = write(STDERR_FILENO, reason, std::strlen(reason));
        n = write(STDERR_FILENO, "\n", 1);
        _exit(125);
    }

    std::string m_root;
    std::vector<std::pair<std::string, std::string>> m_binds;
    std::vector<std::pair<std::string, std::string>> m_links;
    std::string m_upper, m_work, m_etc, m_overlay;
};

// utime + stime of a process in clock ticks, -1 when it is gone.
long long cpuTicks(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// CPU time of the process's threads alive now, in nanoseconds (schedstat).
long long threadNanoseconds(qint64 pid)
{
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream schedstat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task).toStdString());
        long long running = 0;
        if (schedstat >> running)
            total += running;
    }
    return total;
}

// The idle window in steps of one tick: the CPU time of each step, from the threads' schedstat.
std::vector<long long> cpuPerTick(qint64 pid, int seconds)
{
    std::vector<long long> steps;
    long long previous = threadNanoseconds(pid);
    for (int elapsed = 0; elapsed + 2 <= seconds; elapsed += 2) {
        TestApplication::settle(2000);
        const long long now = threadNanoseconds(pid);
        steps.push_back(std::max(0LL, now - previous));
        previous = now;
    }
    TestApplication::settle((seconds % 2) * 1000);
    return steps;
}

long long median(std::vector<long long> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

long residentKilobytes(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// The unique names on the bus that belong to that process.
QSet<QString> connectionsOf(qint64 pid)
{
    QSet<QString> names;
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : bus->registeredServiceNames().value()) {
        if (name.startsWith(QLatin1Char(':')) && bus->servicePid(name).value() == uint(pid))
            names.insert(name);
    }
    return names;
}

// dbus-monitor on the bus, one line per message (--profile: type, time, serial, sender, ...).
class BusMonitor {
public:
    bool start(const QString& address)
    {
        m_process.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--address"), address, QStringLiteral("--profile")});
        if (!m_process.waitForStarted())
            return false;
        return TestApplication::waitUntil([&] { return read(), m_ready; }, 5000);
    }
    void read()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            m_ready = true;
            if (!line.startsWith(QLatin1Char('#')))
                m_lines.append(line);
        }
    }
    // Messages since `from` sent by one of `senders`.
    int countFrom(const QSet<QString>& senders, qsizetype from) const
    {
        int count = 0;
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            const QStringList fields = m_lines[i].split(QLatin1Char('\t'));
            count += fields.size() > 3 && senders.contains(fields[3]) ? 1 : 0;
        }
        return count;
    }
    // How many of them by interface and member, for a look at what was sent.
    QMap<QString, int> membersFrom(const QSet<QString>& senders, qsizetype from) const
    {
        QMap<QString, int> members;
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            const QStringList fields = m_lines[i].split(QLatin1Char('\t'));
            if (fields.size() > 7 && senders.contains(fields[3]))
                members[fields[0] + QLatin1Char(' ') + fields[6] + QLatin1Char('.') + fields[7]] += 1;
        }
        return members;
    }
    qsizetype size() const { return m_lines.size(); }
    ~BusMonitor()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QStringList m_lines;
    bool m_ready = false;
};

struct Figures {
    qint64 registeredMs = -1;
    long residentKb = 0;
    int seconds = 0;
    double cpuPercent = 0;
    long long medianTickNs = 0;
    int messages = 0;
    int labelChanges = 0;
    bool quietRoot = false;
    qsizetype connections = 0;
};

// The program's temporary home: the quiet preferences and a runtime folder.
bool prepareHome(const QTemporaryDir& home)
{
    QDir(home.path()).mkpath(QStringLiteral(".config"));
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile preferences(home.filePath(QStringLiteral(".config/org.brenvik.Brenvik.plist")));
    return preferences.open(QIODevice::WriteOnly) && preferences.write(kQuietPreferences) > 0;
}

QProcessEnvironment programEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/brenvik-bench"));
    return environment;
}

// Starts the program; the milliseconds until its item registered, -1 when it did not.
qint64 startProgram(QProcess& program, TestWatcher& watcher)
{
    qint64 registeredMs = -1;
    QElapsedTimer sinceStart;
    const QMetaObject::Connection connection =
        QObject::connect(&watcher, &TestWatcher::StatusNotifierItemRegistered, [&] {
            if (registeredMs < 0)
                registeredMs = sinceStart.elapsed();
        });
    sinceStart.start();
    program.start(QStringLiteral(BRENVIK_PROGRAM), {});
    const bool registered =
        program.waitForStarted() && TestApplication::waitUntil([&] { return registeredMs >= 0; }, 30000);
    QObject::disconnect(connection);
    return registered ? registeredMs : -1;
}

// The idle window: CPU time, the messages the program's connections sent, what they were.
bool measureIdle(qint64 pid, const QString& item, BusMonitor& monitor, Figures& figures)
{
    PanelClient panel;
    const QString labelBefore = panel.text(item, QStringLiteral("XAyatanaLabel"));
    TestApplication::settle(100);
    monitor.read();
    const qsizetype firstLine = monitor.size();
    QSet<QString> senders = connectionsOf(pid);
    const long long ticksBefore = cpuTicks(pid);
    const std::vector<long long> steps = cpuPerTick(pid, figures.seconds);
    const long long ticksAfter = cpuTicks(pid);
    monitor.read();
    senders.unite(connectionsOf(pid));
    figures.messages = monitor.countFrom(senders, firstLine);
    figures.connections = senders.size();
    figures.cpuPercent = 100.0 * double(ticksAfter - ticksBefore) / double(sysconf(_SC_CLK_TCK)) / figures.seconds;
    figures.medianTickNs = median(steps);
    const QMap<QString, int> members = monitor.membersFrom(senders, firstLine);
    figures.labelChanges = members.value(QStringLiteral("sig org.kde.StatusNotifierItem.NewTitle"));
    std::fprintf(stderr, "brenvik_program_bench: the label was \"%s\", then \"%s\"\n", qPrintable(labelBefore),
                 qPrintable(panel.text(item, QStringLiteral("XAyatanaLabel"))));
    for (auto it = members.begin(); it != members.end(); ++it)
        std::fprintf(stderr, "brenvik_program_bench: %d x %s\n", it.value(), qPrintable(it.key()));
    return ticksBefore >= 0 && ticksAfter >= 0;
}

void printFigures(const Figures& f)
{
    std::printf("registered_ms=%lld rss_start_kb=%ld idle_seconds=%d idle_cpu_percent=%.4f "
                "median_tick_cpu_us=%lld median_cpu_percent=%.4f dbus_messages=%d label_changes=%d quiet_root=%d "
                "connections=%lld\n",
                static_cast<long long>(f.registeredMs), f.residentKb, f.seconds, f.cpuPercent, f.medianTickNs / 1000,
                100.0 * double(f.medianTickNs) / 2e9, f.messages, f.labelChanges, f.quietRoot ? 1 : 0,
                static_cast<long long>(f.connections));
}

int run(int seconds, bool machineRoot)
{
    TestWatcher watcher;
    BusMonitor monitor;
    QTemporaryDir home;
    if (!watcher.start() || !monitor.start(QString::fromStdString(PrivateSessionBus::address())) ||
        !prepareHome(home)) {
        std::fprintf(stderr, "brenvik_program_bench: no watcher, monitor or home for the program\n");
        return 2;
    }
    Figures figures;
    figures.seconds = seconds;
    figures.quietRoot = geteuid() == 0 && !machineRoot;
    QProcess program;
    program.setProcessEnvironment(programEnvironment(home));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QTemporaryDir rootFolder;
    const QuietRoot root(rootFolder.path().toStdString());
    if (figures.quietRoot)
        program.setChildProcessModifier([&root] { root.enter(); });
    figures.registeredMs = startProgram(program, watcher);
    if (figures.registeredMs < 0) {
        std::fprintf(stderr, "brenvik_program_bench: the program's item did not register\n");
        return 2;
    }
    TestApplication::settle(5000); // start-up is over, the first ticks have run
    figures.residentKb = residentKilobytes(program.processId());
    const bool measured = measureIdle(program.processId(), watcher.registeredItems().value(0), monitor, figures);
    program.terminate();
    program.waitForFinished(10000);
    printFigures(figures);
    return measured ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (!PrivateSessionBus::start())
        return 2;
    TestApplication::ensure();
    const char* seconds = commandLineOption(argc, argv, "--idle-seconds");
    const bool machineRoot = commandLineOption(argc, argv, "--machine-root") != nullptr;
    return run(seconds ? std::max(2, std::atoi(seconds)) : 60, machineRoot);
}
