/*
 * Runs a private headless sway for end-to-end tests and gives tests queries and input actions on
 * it. start() runs prepareHome, startBus, startSway and plugInDevices in that order, and each step
 * needs the ones before it: the user ids chosen first own the home, are named in the bus policy
 * and are taken on by the sway child, the bus address goes into sway's environment, and the
 * devices need sway's Wayland socket. The first step to fail stores its message through fail() and
 * ends the chain. Afterwards every query or input either goes to swaymsg on the IPC socket or runs
 * a tool against the Wayland socket, both found by name in the home's run folder.
 */
#include "SwaySession.h"

#include "BusDaemon.h"
#include "ChildProcess.h"
#include "TestApplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

// Start waits (sway's readiness, the seat's devices) get 30 s; waitForStarted and each single tool
// run get 10 s.
constexpr int kStartTimeoutMs = 30000;
constexpr int kToolTimeoutMs = 10000;
// Seat capabilities, as the Wayland protocol numbers them.
constexpr int kPointerAndKeyboard = 1 | 2;
// wtype holds its keyboard while it waits; keys of later calls come from keyboards of their own.
const QString kKeyboardHoldMs = QStringLiteral("3600000");

// The session's sway: no Xwayland, one output of a fixed size, swaybar along the top with its
// tray on every output and no status line, so the tray ends the bar on the right. Focus moves
// by clicks, not by where the pointer rests: a click elsewhere is what the test means.
const char kSwayConfig[] = R"(xwayland disable
focus_follows_mouse no
output * mode %1x%2
bar {
    position top
    tray_output *
    colors {
        background #000000
    }
}
)";

// The session bus's own configuration, which the session user may reach too.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="%1"/></policy>
</busconfig>
)";

// True only when the file opened and every byte of the UTF-8 text was written.
bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The first entry of `folder` that matches `pattern` and is no lock file, as a full path.
QString firstEntry(const QString& folder, const QString& pattern)
{
    // QDir::System is what lists sockets; Files alone leaves them out. Sorted by name,
    // "wayland-1.lock" comes after "wayland-1", and the lock is skipped anyway.
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList({pattern}, QDir::System | QDir::Files, QDir::Name)) {
        if (!entry.fileName().endsWith(QLatin1String(".lock")))
            return entry.filePath();
    }
    // Empty while sway has not made the socket yet; callers treat that as not ready.
    return {};
}

// Walks the get_tree JSON depth first, and any node with a "pid" key counts as a window. Both
// "nodes" and "floating_nodes" are followed, so floating windows are found too, after the tiled
// children of the same parent.
void collectWindows(const QJsonObject& node, QList<SwaySession::Window>& windows)
{
    if (node.contains(QLatin1String("pid"))) {
        const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
        windows.append({node.value(QLatin1String("id")).toInteger(),
                        node.value(QLatin1String("pid")).toInteger(),
                        node.value(QLatin1String("name")).toString(),
                        QRect(rect.value(QLatin1String("x")).toInt(),
                              rect.value(QLatin1String("y")).toInt(),
                              rect.value(QLatin1String("width")).toInt(),
                              rect.value(QLatin1String("height")).toInt()),
                        node.value(QLatin1String("type")).toString() ==
                            QLatin1String("floating_con"),
                        node.value(QLatin1String("focused")).toBool()});
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            collectWindows(child.toObject(), windows);
    }
}

// The y of the first workspace whose name does not start with "__" (such as sway's scratchpad),
// found through "nodes" only. With the bar along the top, that y is the bar's height. The result
// is -1 when no such workspace exists, so a workspace at y 0 still counts through the >= 0 test.
int workspaceTop(const QJsonObject& node)
{
    if (node.value(QLatin1String("type")).toString() == QLatin1String("workspace") &&
        !node.value(QLatin1String("name")).toString().startsWith(QLatin1String("__")))
        return node.value(QLatin1String("rect")).toObject().value(QLatin1String("y")).toInt();
    for (const QJsonValue child : node.value(QLatin1String("nodes")).toArray()) {
        const int top = workspaceTop(child.toObject());
        if (top >= 0)
            return top;
    }
    return -1;
}

} // namespace

SwaySession::SwaySession() = default;

// Ends the children and the bus even when a test returns early on a failed assertion.
SwaySession::~SwaySession()
{
    stop();
}

// Returns false so a step can end with `return fail(...)`.
bool SwaySession::fail(const QString& error)
{
    m_startError = error;
    return false;
}

bool SwaySession::start()
{
    return prepareHome() && startBus() && startSway() && plugInDevices();
}

bool SwaySession::prepareHome()
{
    // Sway refuses to run as root, so a root test borrows kUser's uid and gid; otherwise the
    // test's own ids are kept.
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kUser);
        if (!user)
            return fail(QStringLiteral("sway does not run as root, and there is no user \"%1\" to "
                                       "run it: scripts/test makes it (useradd --system %1)")
                            .arg(QLatin1String(kUser)));
        m_uid = user->pw_uid;
        m_gid = user->pw_gid;
    } else {
        m_uid = getuid();
        m_gid = getgid();
    }
    const QString run = m_home.filePath(QStringLiteral("run"));
    // The %1 and %2 of the configuration take kOutput's width and height, so the output is 1280 x
    // 800.
    if (!m_home.isValid() || !QDir().mkpath(run) ||
        !writeFile(m_home.filePath(QStringLiteral("sway.conf")),
                   QString::fromLatin1(kSwayConfig).arg(kOutput.width()).arg(kOutput.height())))
        return fail(QStringLiteral("no home for sway"));
    // Sway's home, its runtime folder and its configuration belong to its user.
    for (const QString& path : {m_home.path(), run, m_home.filePath(QStringLiteral("sway.conf"))}) {
        // For a root test this hands the files to kUser; for another user, chown to its own ids
        // succeeds without changing anything.
        if (chown(QFile::encodeName(path).constData(), m_uid, m_gid) != 0)
            return fail(QStringLiteral("sway's home could not be given to its user"));
    }
    // Mode 0700, as the XDG base directory rules ask of a runtime folder.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool SwaySession::startBus()
{
    // The bus policy names the session user by login name, looked up from the uid chosen in
    // prepareHome.
    const passwd* user = getpwuid(m_uid);
    const QString config = m_home.filePath(QStringLiteral("bus.conf"));
    if (!user || !writeFile(config, QString::fromLatin1(kBusConfig).arg(
                                        QString::fromLocal8Bit(user->pw_name))))
        return fail(QStringLiteral("no configuration for the session's bus"));
    std::string address;
    // A pid of 0 or less from BusDaemon::start means the daemon did not start.
    m_bus = BusDaemon::start("unix:tmpdir=/tmp", address, config.toStdString());
    if (m_bus <= 0)
        return fail(QStringLiteral("the session's dbus-daemon did not start"));
    m_busAddress = QString::fromStdString(address);
    return true;
}

// Built from scratch rather than inherited: only PATH comes from the test, and the wlroots
// variables select one headless output drawn by the software renderer.
QProcessEnvironment SwaySession::environment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    return environment;
}

// In the child: the session's user (when the test is root), and the death of the test ends it;
// a change of user clears that setting, so it comes after.
void SwaySession::runAsSessionUser(QProcess& process) const
{
    const uid_t uid = m_uid;
    const gid_t gid = m_gid;
    // The lambda runs in the forked child, so it captures the ids by value. Supplementary groups
    // are dropped first, and setgid must come before setuid, because once the uid is dropped the
    // gid can no longer be changed. Exit code 126 marks a failed switch.
    process.setChildProcessModifier([uid, gid] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(126);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
}

bool SwaySession::startSway()
{
    m_sway.setProgram(QStringLiteral("sway"));
    m_sway.setArguments({QStringLiteral("-c"), m_home.filePath(QStringLiteral("sway.conf"))});
    m_sway.setProcessEnvironment(environment());
    m_sway.setWorkingDirectory(m_home.path());
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    m_sway.setStandardOutputFile(m_home.filePath(QStringLiteral("sway.log")));
    runAsSessionUser(m_sway);
    m_sway.start();
    if (!m_sway.waitForStarted(kToolTimeoutMs))
        return fail(QStringLiteral("sway did not start: ") + m_sway.errorString());
    // The wait also ends when sway exits, so a crash is reported at once instead of after 30 s;
    // the two checks below tell the cases apart.
    const bool ready = TestApplication::waitUntil(
        [&] {
            return m_sway.state() != QProcess::Running ||
                   (!waylandDisplay().isEmpty() && swaymsg({QStringLiteral("-t"),
                                                            QStringLiteral("get_outputs")}));
        },
        kStartTimeoutMs);
    if (m_sway.state() != QProcess::Running)
        return fail(QStringLiteral("sway ended at start:\n") + log());
    if (!ready)
        return fail(QStringLiteral("sway made no Wayland socket or did not answer:\n") + log());
    return true;
}

bool SwaySession::plugInDevices()
{
    // Unlike sway, the devices keep the test's environment and only gain WAYLAND_DISPLAY, a full
    // socket path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay());
    for (QProcess* device : {&m_pointer, &m_keyboard}) {
        device->setProcessEnvironment(environment);
        ChildProcess::dieWithTest(*device, SIGTERM);
    }
    m_pointer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pointer.start(QStringLiteral(E2E_VIRTUAL_POINTER), {});
    m_keyboard.start(QStringLiteral("wtype"), {QStringLiteral("-s"), kKeyboardHoldMs});
    const bool plugged = TestApplication::waitUntil(
        [&] {
            const std::optional<QByteArray> seats =
                swaymsg({QStringLiteral("-t"), QStringLiteral("get_seats")});
            const QJsonArray list = seats ? QJsonDocument::fromJson(*seats).array() : QJsonArray();
            // Seat capabilities are a bit mask, so only the first seat showing exactly pointer
            // plus keyboard (1 | 2 = 3) counts as plugged in.
            return !list.isEmpty() &&
                   list.first().toObject().value(QLatin1String("capabilities")).toInt() ==
                       kPointerAndKeyboard;
        },
        kStartTimeoutMs);
    if (!plugged)
        return fail(QStringLiteral("sway's seat got no virtual pointer and keyboard"));
    return true;
}

QString SwaySession::waylandDisplay() const
{
    return firstEntry(m_home.filePath(QStringLiteral("run")), QStringLiteral("wayland-*"));
}

QString SwaySession::ipcSocket() const
{
    return firstEntry(m_home.filePath(QStringLiteral("run")), QStringLiteral("sway-ipc.*.sock"));
}

// A run that failed to start, timed out or exited nonzero all give nullopt; callers only learn
// success or failure.
std::optional<QByteArray> SwaySession::run(const QString& program,
                                           const QStringList& arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay());
    const std::optional<ChildProcess::Result> result =
        ChildProcess::run(program, arguments, environment, kToolTimeoutMs);
    if (!result || result->exitCode != 0)
        return std::nullopt;
    return result->output;
}

std::optional<QByteArray> SwaySession::swaymsg(const QStringList& arguments) const
{
    // No swaymsg is run before sway's IPC socket exists.
    const QString socket = ipcSocket();
    if (socket.isEmpty())
        return std::nullopt;
    return run(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-s"), socket} + arguments);
}

QList<SwaySession::Window> SwaySession::windows() const
{
    QList<Window> windows;
    const std::optional<QByteArray> tree =
        swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (tree)
        collectWindows(QJsonDocument::fromJson(*tree).object(), windows);
    return windows;
}

int SwaySession::barHeight() const
{
    const std::optional<QByteArray> tree =
        swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")});
    return tree ? workspaceTop(QJsonDocument::fromJson(*tree).object()) : -1;
}

bool SwaySession::movePointer(QPoint at) const
{
    // "seat -" picks the current seat; the whole command goes as one argument.
    return swaymsg({QStringLiteral("seat - cursor set %1 %2").arg(at.x()).arg(at.y())})
        .has_value();
}

bool SwaySession::click(QPoint at) const
{
    // Three commands separated by ';' in one IPC message: for (100, 50) the cursor moves there,
    // then button1 is pressed and released at that point.
    return swaymsg({QStringLiteral("seat - cursor set %1 %2; seat - cursor press button1; "
                                   "seat - cursor release button1")
                        .arg(at.x())
                        .arg(at.y())})
        .has_value();
}

bool SwaySession::pressKeys(const QStringList& keys) const
{
    QStringList arguments;
    // keys {"Tab", "Return"} become `wtype -k Tab -k Return`, each key pressed and released in
    // turn.
    for (const QString& key : keys)
        arguments << QStringLiteral("-k") << key;
    return run(QStringLiteral("wtype"), arguments).has_value();
}

std::optional<QImage> SwaySession::screenshot() const
{
    // With "-" as its file, grim writes the PNG to standard output, which run returns.
    const std::optional<QByteArray> png = run(QStringLiteral("grim"), {QStringLiteral("-")});
    if (!png)
        return std::nullopt;
    QImage image = QImage::fromData(*png, "PNG");
    if (image.isNull())
        return std::nullopt;
    return image;
}

QString SwaySession::log() const
{
    QFile file(m_home.filePath(QStringLiteral("sway.log")));
    // Empty when sway never wrote its log.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void SwaySession::stop()
{
    // The devices stop before the compositor they are connected to, and the bus stops last; m_bus
    // goes back to 0, its value before startBus.
    ChildProcess::stop(m_keyboard);
    ChildProcess::stop(m_pointer);
    ChildProcess::stop(m_sway);
    BusDaemon::stop(m_bus);
    m_bus = 0;
}
