/*
 * Runs a headless Wayland GNOME Shell with a home, a settings keyfile and a system bus of its own,
 * and reads its top bar through the shell's screenshot service. start writes the settings, starts
 * a private bus daemon, launches the shell with a trimmed environment and waits until the watcher
 * and screenshot names appear on the test's session bus. topBar then calls ScreenshotArea over a
 * separate connection that owns a name the shell answers. stop ends the shell before its bus
 * daemon, and the destructor calls it.
 */
#include "GnomeShell.h"

#include "BusDaemon.h"
#include "ChildProcess.h"
#include "TestApplication.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>

#include <csignal>

namespace
{

// The shell takes a few seconds to start, many more on a loaded machine.
constexpr int kStartTimeoutMs = 60000;
// Bounds both the wait for the process to start and each screenshot call.
constexpr int kCallTimeoutMs = 10000;

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kScreenshotService = QStringLiteral("org.gnome.Shell.Screenshot");
// One of the names whose owner may ask the shell for screenshots.
const QString kScreenshotClient = QStringLiteral("org.gnome.Screenshot");
// Naming the connection lets screenshotClient find it again instead of connecting anew.
const QString kScreenshotConnection = QStringLiteral("e2e-gnome-screenshot");
// The AppIndicator extension as Debian's gnome-shell-extension-appindicator installs it.
const char kSettings[] = "[org/gnome/shell]\n"
                         "enabled-extensions=['ubuntu-appindicators@ubuntu.com']\n";

bool isOnBus(const QString& service)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value();
}

// A connection of the test's that owns kScreenshotClient, made once.
QDBusConnection screenshotClient()
{
    // Looks up an existing connection by name. Only when none is connected does it connect and
    // claim kScreenshotClient; later calls reuse that connection.
    QDBusConnection connection(kScreenshotConnection);
    if (connection.isConnected())
        return connection;
    connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kScreenshotConnection);
    connection.registerService(kScreenshotClient);
    return connection;
}

} // namespace

GnomeShell::GnomeShell(QString logFile) : m_logFile(std::move(logFile)) {}

GnomeShell::~GnomeShell()
{
    stop();
}

bool GnomeShell::fail(const QString& error)
{
    m_startError = error;
    return false;
}

QString GnomeShell::waylandDisplay() const
{
    return m_home.filePath(QStringLiteral("run/wayland-0"));
}

bool GnomeShell::writeSettings()
{
    const QString folder = m_home.filePath(QStringLiteral(".config/glib-2.0/settings"));
    const QString runtime = m_home.filePath(QStringLiteral("run"));
    if (!QDir().mkpath(folder) || !QDir().mkpath(runtime))
        return false;
    // The runtime folder is restricted to its owner (0700), as XDG_RUNTIME_DIR requires.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile keyfile(folder + QStringLiteral("/keyfile"));
    const QByteArray text(kSettings);
    // True only when the whole text was written.
    return keyfile.open(QIODevice::WriteOnly) && keyfile.write(text) == text.size();
}

QProcessEnvironment GnomeShell::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Drops what would tie the shell to the test's own display, session, locale or desktop data.
    // The rest of the system environment, including the session bus address, is kept, and that is
    // how the shell joins the test's bus.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP",
          "XDG_SESSION_TYPE", "XDG_SESSION_ID", "XDG_SEAT", "XDG_VTNR", "XDG_CONFIG_DIRS",
          "XDG_DATA_DIRS", "XAUTHORITY", "LANG", "LANGUAGE", "DCONF_PROFILE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       m_home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       m_home.filePath(QStringLiteral(".local/state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    // Points the shell at the private system bus, not the machine's.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBusAddress);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // No accessibility bus: the test's bus would start it with the test's own HOME.
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("none"));
    return environment;
}

bool GnomeShell::start()
{
    // An unusable temporary home and a failed settings write give the same error.
    if (!m_home.isValid() || !writeSettings())
        return fail(QStringLiteral("no home for the shell"));
    std::string address;
    // BusDaemon gives the daemon's pid and fills in its address; 0 or less means there is no bus.
    m_systemBus = BusDaemon::start("unix:tmpdir=/tmp", address);
    if (m_systemBus <= 0)
        return fail(QStringLiteral("no private system bus for the shell"));
    m_systemBusAddress = QString::fromStdString(address);

    m_shell.setProgram(QStringLiteral("gnome-shell"));
    m_shell.setArguments({QStringLiteral("--headless"), QStringLiteral("--wayland"),
                          QStringLiteral("--no-x11"), QStringLiteral("--virtual-monitor"),
                          QStringLiteral("%1x%2").arg(kWidth).arg(kHeight)});
    m_shell.setProcessEnvironment(environment());
    m_shell.setProcessChannelMode(QProcess::MergedChannels);
    // Output and errors go to one log. It is opened for appending, so several starts keep what
    // came before.
    m_shell.setStandardOutputFile(m_logFile, QIODevice::Append);
    ChildProcess::dieWithTest(m_shell, SIGTERM);
    m_shell.start();
    if (!m_shell.waitForStarted(kCallTimeoutMs))
        return fail(QStringLiteral("gnome-shell did not start: ") + m_shell.errorString());
    // Polls until both names are on the bus. It ends early when the shell exits, so an early exit
    // is reported as such and not as a time-out.
    const bool ready = TestApplication::waitUntil(
        [&] {
            return !isRunning() || (isOnBus(kWatcherService) && isOnBus(kScreenshotService));
        },
        kStartTimeoutMs);
    if (!isRunning())
        return fail(QStringLiteral("gnome-shell ended at start; see ") + m_logFile);
    if (!ready)
        return fail(QStringLiteral("gnome-shell did not bring its AppIndicator extension's "
                                   "watcher or its screenshot service; see ") +
                    m_logFile);
    return true;
}

QImage GnomeShell::topBar(const QString& file) const
{
    // At 0,0 and 1280 by 32: the whole top bar, of which itemArea is a part.
    const QRect bar(0, 0, kWidth, kTopBarHeight);
    QDBusMessage call = QDBusMessage::createMethodCall(
        kScreenshotService, QStringLiteral("/org/gnome/Shell/Screenshot"), kScreenshotService,
        QStringLiteral("ScreenshotArea"));
    // The arguments follow ScreenshotArea's order: x, y, width, height, flash (off) and file name.
    call << bar.x() << bar.y() << bar.width() << bar.height() << false << file;
    // Removing the file first means the picture loaded below can only be one this call wrote.
    QFile::remove(file);
    const QDBusMessage reply = screenshotClient().call(call, QDBus::Block, kCallTimeoutMs);
    // An error reply or a false first result gives a null image.
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
        return {};
    return QImage(file);
}

void GnomeShell::stop()
{
    // The shell goes before the system bus it depends on; m_systemBus goes back to 0 afterwards.
    ChildProcess::stop(m_shell);
    BusDaemon::stop(m_systemBus);
    m_systemBus = 0;
}
