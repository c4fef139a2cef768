/*
 * Starts the comparison processes, each with its own temporary home, and records the pid of the
 * process to measure for each. start writes their settings once and then starts the panel, conky
 * and the idle loop in that order. A peer that fails is reported with the tail of its log and left
 * out, and the rest still start. Every child is set up by startChild, which gives it the home's
 * environment, a log file, a parent-death signal and the quiet root when there is one. The
 * destructor stops the children again.
 */
#include "PeerProcesses.h"

#include "ChildProcess.h"
#include "QuietRoot.h"
#include "TestApplication.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <dirent.h>
#include <sys/prctl.h>

namespace
{

// One panel with the free-space plug-in alone, in its default settings (it watches /). The
// version number keeps the panel from asking how to lay out a first panel.
constexpr const char* kPanelChannel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="fsguard"/>
  </property>
</channel>
)";

constexpr const char* kConkySettings = R"(conky.config = {
    out_to_console = true,
    out_to_x = false,
    background = false,
    update_interval = 2,
}
conky.text = [[${fs_free /}]]
)";

// The longest wait, in milliseconds, for a peer to show it started: the bus's address, the panel's
// plug-in process, conky's first line.
constexpr int kStartMs = 20000;

// The child of `parent` whose command line holds `part`, 0 while there is none.
pid_t childWith(pid_t parent, const std::string& part)
{
    // Scans every process in /proc and returns the first child of `parent` whose command line
    // contains `part`.
    pid_t found = 0;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = proc ? readdir(proc) : nullptr) {
        // Entries such as "self" are not all digits and are skipped.
        if (std::strspn(entry->d_name, "0123456789") != std::strlen(entry->d_name))
            continue; // not a process
        const std::string folder = std::string("/proc/") + entry->d_name;
        std::ifstream stat(folder + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name in stat is in parentheses and may itself hold spaces or ')', so parsing
        // starts after the last ") ". For "812 (a) b) S 40 ..." that gives state S and ppid 40.
        const std::size_t end = text.rfind(") ");
        char state = 0;
        int ppid = 0;
        if (end == std::string::npos ||
            std::sscanf(text.c_str() + end + 2, "%c %d", &state, &ppid) != 2 || ppid != parent)
            continue;
        std::ifstream cmdline(folder + "/cmdline");
        const std::string arguments((std::istreambuf_iterator<char>(cmdline)),
                                    std::istreambuf_iterator<char>());
        if (arguments.find(part) != std::string::npos) {
            found = static_cast<pid_t>(std::stoi(entry->d_name));
            break;
        }
    }
    if (proc)
        closedir(proc);
    return found;
}

} // namespace

PeerProcesses::PeerProcesses() = default;

PeerProcesses::~PeerProcesses()
{
    // The panel takes its plug-in's process with it; its settings service goes with the bus.
    ChildProcess::stop(m_idleLoop);
    ChildProcess::stop(m_conky);
    ChildProcess::stop(m_panel);
    ChildProcess::stop(m_bus);
}

void PeerProcesses::start(const QString& display, const QuietRoot* root)
{
    m_root = root;
    // Without a home or its settings files, no peer starts.
    if (!m_home.isValid() || !writeSettings()) {
        std::fprintf(stderr, "brenvik_program_bench: no home for the peers\n");
        return;
    }
    startPanel(display);
    startConky();
    startIdleLoop(display);
}

bool PeerProcesses::writeSettings() const
{
    return m_home.write(QStringLiteral(".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"),
                        kPanelChannel) &&
           m_home.write(QStringLiteral("conky.conf"), kConkySettings);
}

QProcessEnvironment PeerProcesses::environment(const QString& display) const
{
    QProcessEnvironment environment = m_home.environment(display);
    // The machine's bus address is always removed, so no peer reaches the user's session bus.
    // Before startPanelBus sets the private address, the environment has none at all, which is
    // what the bus itself starts with.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!m_busAddress.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    return environment;
}

void PeerProcesses::startChild(QProcess& process, const QString& program,
                               const QStringList& arguments, const QProcessEnvironment& environment,
                               const QString& log)
{
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(m_home.filePath(log));
    // The root pointer is copied so that the lambda does not use `this`. The modifier runs in the
    // child after fork and before exec.
    const QuietRoot* root = m_root;
    process.setChildProcessModifier([root] {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // nothing outlives a benchmark that crashed
        if (root)
            root->enter();
    });
    process.start(program, arguments);
}

// The bus starts with the peers' environment: the settings service it starts on demand reads
// the panel's settings from the peers' home.
bool PeerProcesses::startPanelBus(const QString& display)
{
    // --print-address=1 writes the bus's address to standard output, where it is read as the first
    // line.
    startChild(m_bus, QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:tmpdir=/tmp")},
               environment(display), QStringLiteral("bus.log"));
    if (!m_bus.waitForStarted() ||
        !TestApplication::waitUntil([&] { return m_bus.canReadLine(); }, kStartMs))
        return false;
    m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    return !m_busAddress.isEmpty();
}

void PeerProcesses::startPanel(const QString& display)
{
    if (display.isEmpty())
        return fail("fsguard", QStringLiteral("no X display"), {});
    if (!startPanelBus(display))
        return fail("fsguard", QStringLiteral("no bus for the panel: ") + m_bus.errorString(),
                    QStringLiteral("bus.log"));
    // Nothing reads the panel's standard output, so it is discarded.
    m_panel.setStandardOutputFile(QProcess::nullDevice());
    startChild(m_panel, QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")},
               environment(display), QStringLiteral("panel.log"));
    if (!m_panel.waitForStarted())
        return fail("fsguard", QStringLiteral("xfce4-panel: ") + m_panel.errorString(), {});
    pid_t plugin = 0;
    // The plug-in runs in a child of the panel whose command line names libfsguard.so. The lambda
    // keeps the pid it found, and the poll stops as soon as that pid is nonzero.
    TestApplication::waitUntil(
        [&] {
            return (plugin = childWith(static_cast<pid_t>(m_panel.processId()), "libfsguard.so")) !=
                   0;
        },
        kStartMs);
    if (plugin == 0)
        return fail("fsguard", QStringLiteral("the panel ran no free-space plug-in"),
                    QStringLiteral("panel.log"));
    m_peers.push_back({QStringLiteral("fsguard"), plugin});
}

void PeerProcesses::startConky()
{
    startChild(m_conky, QStringLiteral("conky"),
               {QStringLiteral("-c"), m_home.filePath(QStringLiteral("conky.conf"))},
               environment({}), QStringLiteral("conky.log"));
    // Conky's first line on standard output shows it is running.
    if (!m_conky.waitForStarted() ||
        !TestApplication::waitUntil([&] { return m_conky.canReadLine(); }, kStartMs))
        return fail("conky", QStringLiteral("conky printed nothing: ") + m_conky.errorString(),
                    QStringLiteral("conky.log"));
    m_peers.push_back({QStringLiteral("conky"), static_cast<pid_t>(m_conky.processId())});
}

void PeerProcesses::startIdleLoop(const QString& display)
{
    if (display.isEmpty())
        return fail("qtloop", QStringLiteral("no X display"), {});
    startChild(m_idleLoop, QStringLiteral(BRENVIK_IDLE_LOOP), {}, environment(display),
               QStringLiteral("qtloop.log"));
    if (!m_idleLoop.waitForStarted())
        return fail("qtloop", QStringLiteral("brenvik_idle_loop: ") + m_idleLoop.errorString(),
                    QStringLiteral("qtloop.log"));
    m_peers.push_back({QStringLiteral("qtloop"), static_cast<pid_t>(m_idleLoop.processId())});
}

QString PeerProcesses::conkyOutput()
{
    // Takes everything conky has printed since the last read. Three lines ending in "12G" give "3
    // lines, the last "12G""; no output gives an empty string.
    const QStringList lines = QString::fromUtf8(m_conky.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty()
               ? QString()
               : QStringLiteral("%1 lines, the last \"%2\"").arg(lines.size()).arg(lines.last());
}

void PeerProcesses::fail(const char* peer, const QString& why, const QString& log) const
{
    std::fprintf(stderr, "brenvik_program_bench: %s left out: %s\n", peer, qPrintable(why));
    QFile file(m_home.filePath(log));
    // Only the last 2000 bytes of the log are printed. The check for an empty name keeps the home
    // folder itself from being opened as a log.
    if (!log.isEmpty() && file.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "%s\n", file.readAll().right(2000).constData());
}
