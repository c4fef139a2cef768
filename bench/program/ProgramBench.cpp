// The built program as a user runs it, measured from outside on a private session bus with a
// status-notifier watcher and dbus-monitor, beside the tools a user would run instead (the
// panel's free-space plug-in and conky, and a bare Qt program as the floor; see PeerProcesses),
// all started together and measured over the same idle window:
//   registered_ms         from the start of the process to the item's registration
//   rss_start_kb          resident memory once registered (and 5 s later)
//   idle_cpu_percent      CPU time over the idle window as a share of one core (schedstat of
//                         every thread, those that ended in the window included)
//   median_third_cpu_percent  the same over the median third of the window
//   wakeups_per_minute    voluntary context switches of all threads over the window, per minute
//   pss_kb, rss_kb        proportional and resident memory at the end of the window
//   median_tick_cpu_us    the CPU time of the median 2-second step of that window, which a few
//                         slow steps of a busy machine do not move
//   dbus_messages         messages the program's connections sent during the idle window (what
//                         they were goes to standard error)
// then one line per peer with the same figures, one per thread that ran in the window (thread
// process=NAME tid=N wakeups=N cpu_us=N name=...), and the program's memory by kind (memory
// rss_kb=N pss_kb=N kind=...). Every process gets a temporary home with settings that keep it quiet
// (no first-run window, no warning, no login or uptime item for the program). The program and
// the panel share one Xvfb display. As root every process also gets a root volume of its own
// that nothing writes to (QuietRoot), so that its free space, and with it everything the
// processes show, stays as it is however busy the machine's disk is. Without root (or with
// --machine-root) the figures say how often the label changed meanwhile.
//
//   brenvik_program_bench [--idle-seconds=120] [--machine-root]
#include "BusMonitor.h"
#include "CommandLine.h"
#include "MemoryBreakdown.h"
#include "PanelClient.h"
#include "PeerProcesses.h"
#include "PrivateSessionBus.h"
#include "ProcessHome.h"
#include "ProcessUsage.h"
#include "QuietRoot.h"
#include "TestApplication.h"
#include "TestWatcher.h"
#include "XvfbDisplay.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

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

constexpr int kSampleMs = 100;
constexpr int kTickMs = 2000;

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

long long median(std::vector<long long> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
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

constexpr int kParts = 3;

// One measured process over the idle window.
struct Measured {
    QString name;
    ProcessUsage usage;
    ProcessUsage::Memory memory;
    std::vector<long long> cpuAtPartEnds; // CPU time since the start at the end of each part
};

struct Figures {
    qint64 registeredMs = -1;
    long residentStartKb = 0;
    int seconds = 0;
    long long medianTickNs = 0;
    int messages = 0;
    int labelChanges = 0;
    bool quietRoot = false;
    qsizetype connections = 0;
};

QProcessEnvironment programEnvironment(const ProcessHome& home, const QString& display)
{
    QProcessEnvironment environment = home.environment(display);
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:/nonexistent/brenvik-bench"));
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
    const bool registered = program.waitForStarted() &&
                            TestApplication::waitUntil([&] { return registeredMs >= 0; }, 30000);
    QObject::disconnect(connection);
    return registeredMs >= 0 && registered ? registeredMs : -1;
}

// Samples every process each tenth of a second for `seconds`, and notes their CPU time at the
// end of each third of the window; gives the CPU time of each 2-second step of the first one
// (the program). The benchmark sleeps in between, so that its own wake-ups stay few.
std::vector<long long> sampleWindow(std::vector<Measured>& processes, int seconds)
{
    for (Measured& process : processes)
        process.usage.start();
    std::vector<long long> steps;
    long long previous = 0;
    QElapsedTimer clock;
    clock.start();
    const int samples = seconds * 1000 / kSampleMs;
    for (int i = 1; i <= samples; ++i) {
        const qint64 wait = qint64(i) * kSampleMs - clock.elapsed();
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
        for (Measured& process : processes)
            process.usage.sample();
        QCoreApplication::processEvents();
        if (i * kParts / samples != (i - 1) * kParts / samples) {
            for (Measured& process : processes)
                process.cpuAtPartEnds.push_back(process.usage.cpuNanoseconds());
        }
        if (i % (kTickMs / kSampleMs) == 0) {
            const long long now = processes.front().usage.cpuNanoseconds();
            steps.push_back(now - previous);
            previous = now;
        }
    }
    for (Measured& process : processes)
        process.memory = ProcessUsage::memoryOf(process.usage.pid());
    return steps;
}

// The idle window: every process's figures, the messages the program's connections sent and
// what they were.
void measureIdle(std::vector<Measured>& processes, const QString& item, BusMonitor& monitor,
                 Figures& figures)
{
    const qint64 pid = processes.front().usage.pid();
    PanelClient panel;
    const QString labelBefore = panel.text(item, QStringLiteral("XAyatanaLabel"));
    TestApplication::settle(100);
    monitor.read();
    const qsizetype firstLine = monitor.size();
    QSet<QString> senders = connectionsOf(pid);
    figures.medianTickNs = median(sampleWindow(processes, figures.seconds));
    TestApplication::settle(100);
    monitor.read();
    senders.unite(connectionsOf(pid));
    figures.messages = monitor.countFrom(senders, firstLine);
    figures.connections = senders.size();
    const QMap<QString, int> members = monitor.membersFrom(senders, firstLine);
    figures.labelChanges = members.value(QStringLiteral("sig org.kde.StatusNotifierItem.NewTitle"));
    std::fprintf(stderr, "brenvik_program_bench: the label was \"%s\", then \"%s\"\n",
                 qPrintable(labelBefore),
                 qPrintable(panel.text(item, QStringLiteral("XAyatanaLabel"))));
    for (auto it = members.begin(); it != members.end(); ++it)
        std::fprintf(stderr, "brenvik_program_bench: %d x %s\n", it.value(), qPrintable(it.key()));
}

// The CPU time of the median third of the window: one slow moment of a busy machine, which
// may fall on any of the processes, does not move it.
long long medianPartCpu(const Measured& process)
{
    std::vector<long long> parts;
    long long previous = 0;
    for (long long end : process.cpuAtPartEnds) {
        parts.push_back(end - previous);
        previous = end;
    }
    return median(parts);
}

// CPU as a share of one core (over the whole window and in its median third), wake-ups per
// minute and memory, as printed for every process.
std::string usageFields(const Measured& process, int seconds)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "idle_cpu_percent=%.4f median_third_cpu_percent=%.4f wakeups_per_minute=%.1f "
                  "pss_kb=%ld rss_kb=%ld",
                  100.0 * double(process.usage.cpuNanoseconds()) / 1e9 / seconds,
                  100.0 * double(medianPartCpu(process)) * kParts / 1e9 / seconds,
                  double(process.usage.voluntarySwitches()) * 60.0 / seconds,
                  process.memory.proportionalKb, process.memory.residentKb);
    return text;
}

void printFigures(const Figures& f, const std::vector<Measured>& processes)
{
    std::printf("registered_ms=%lld rss_start_kb=%ld idle_seconds=%d %s median_tick_cpu_us=%lld "
                "median_cpu_percent=%.4f dbus_messages=%d label_changes=%d quiet_root=%d "
                "connections=%lld\n",
                static_cast<long long>(f.registeredMs), f.residentStartKb, f.seconds,
                usageFields(processes.front(), f.seconds).c_str(), f.medianTickNs / 1000,
                100.0 * double(f.medianTickNs) / (kTickMs * 1e6), f.messages, f.labelChanges,
                f.quietRoot ? 1 : 0, static_cast<long long>(f.connections));
    for (std::size_t i = 1; i < processes.size(); ++i)
        std::printf("peer=%s %s\n", qPrintable(processes[i].name),
                    usageFields(processes[i], f.seconds).c_str());
    for (const Measured& process : processes) {
        const QStringList threads = QString::fromStdString(process.usage.threadReport())
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& thread : threads)
            std::printf("thread process=%s %s\n", qPrintable(process.name), qPrintable(thread));
    }
}

// The program's resident and proportional memory by kind, at the end of the window.
void printMemory(qint64 pid)
{
    std::string own = BRENVIK_PROGRAM;
    own = own.substr(0, own.rfind("/Brenvik.app/"));
    for (const auto& [kind, kilobytes] : MemoryBreakdown::of(static_cast<pid_t>(pid), own))
        std::printf("memory rss_kb=%ld pss_kb=%ld kind=%s\n", kilobytes.resident,
                    kilobytes.proportional, kind.c_str());
}

std::vector<Measured> measuredProcesses(qint64 programPid, const PeerProcesses& peers)
{
    std::vector<Measured> processes;
    processes.push_back(
        {QStringLiteral("Brenvik"), ProcessUsage(static_cast<pid_t>(programPid)), {}, {}});
    for (const PeerProcesses::Peer& peer : peers.peers())
        processes.push_back({peer.name, ProcessUsage(peer.pid), {}, {}});
    return processes;
}

int run(int seconds, bool machineRoot)
{
    TestWatcher watcher;
    BusMonitor monitor;
    ProcessHome home;
    XvfbDisplay display;
    if (!watcher.start() || !monitor.start(QString::fromStdString(PrivateSessionBus::address())) ||
        !home.isValid() ||
        !home.write(QStringLiteral(".config/org.brenvik.Brenvik.plist"), kQuietPreferences)) {
        std::fprintf(stderr,
                     "brenvik_program_bench: no watcher, monitor or home for the program\n");
        return 2;
    }
    if (!display.start())
        std::fprintf(stderr, "brenvik_program_bench: %s\n", qPrintable(display.startError()));
    Figures figures;
    figures.seconds = seconds;
    figures.quietRoot = geteuid() == 0 && !machineRoot;
    QTemporaryDir rootFolder;
    const QuietRoot root(rootFolder.path().toStdString());
    const QuietRoot* quietRoot = figures.quietRoot ? &root : nullptr;
    PeerProcesses peers;
    peers.start(display.name(), quietRoot);
    QProcess program;
    program.setProcessEnvironment(programEnvironment(home, display.name()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (quietRoot)
        program.setChildProcessModifier([quietRoot] { quietRoot->enter(); });
    figures.registeredMs = startProgram(program, watcher);
    if (figures.registeredMs < 0) {
        std::fprintf(stderr, "brenvik_program_bench: the program's item did not register\n");
        return 2;
    }
    TestApplication::settle(5000); // start-up is over, the first ticks have run
    figures.residentStartKb = residentKilobytes(program.processId());
    std::vector<Measured> processes = measuredProcesses(program.processId(), peers);
    measureIdle(processes, watcher.registeredItems().value(0), monitor, figures);
    if (program.state() != QProcess::Running) {
        std::fprintf(stderr, "brenvik_program_bench: the program ended during the idle window\n");
        return 2;
    }
    std::fprintf(stderr, "brenvik_program_bench: conky printed %s\n",
                 qPrintable(peers.conkyOutput()));
    printMemory(program.processId());
    program.terminate();
    program.waitForFinished(10000);
    printFigures(figures, processes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!PrivateSessionBus::start())
        return 2;
    TestApplication::ensure();
    const char* seconds = commandLineOption(argc, argv, "--idle-seconds");
    const bool machineRoot = commandLineOption(argc, argv, "--machine-root") != nullptr;
    return run(seconds ? std::max(6, std::atoi(seconds)) : 120, machineRoot);
}
