/*
 * Brings up an Xfce panel for the tests. A private home first gets the panel's channel file; then
 * xfconfd is started from the command its D-Bus service file names. Only once xfconfd holds its
 * bus name is xfce4-panel started, and the start waits for the watcher name and a full-width panel
 * window. Both children get the same environment, stripped of the desktop session's variables and
 * pointed at the private home and the test's display. Any failure stores its reason for startError
 * and returns false.
 */
#include "XfcePanel.h"

#include "ChildProcess.h"
#include "TestApplication.h"
#include "XvfbDisplay.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <csignal>

namespace
{

// Bounds the polling for a bus name or window to appear, while kCallTimeoutMs bounds
// waitForStarted and each blocking bus call.
constexpr int kStartTimeoutMs = 30000;
constexpr int kCallTimeoutMs = 10000;

const QString kSettingsService = QStringLiteral("org.xfce.Xfconf");
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kChannel = QStringLiteral("xfce4-panel");
// Where the plug-in with id 1 keeps its settings, and its setting for labels.
const QString kLabelsProperty =
    QStringLiteral("/plugins/plugin-1/plugins/plugin-1/show-ayatana-labels");

// The panel's settings as Debian's default configuration gives its top panel, with the
// StatusNotifierItem plug-in as its one item. "configver" 2 keeps the panel from asking, at
// its first start, which layout the user wants.
const char kPanelChannel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="true"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="sntray"/>
  </property>
</channel>
)";

// The daemon's program, as the bus would start it.
QString settingsDaemonProgram()
{
    // Reads the Exec key of the [D-BUS Service] group; a missing file or key gives an empty
    // string, which startSettingsDaemon reports as a failure.
    QSettings service(QStringLiteral("/usr/share/dbus-1/services/org.xfce.Xfconf.service"),
                      QSettings::IniFormat);
    return service.value(QStringLiteral("D-BUS Service/Exec")).toString();
}

bool isOnBus(const QString& service)
{
    // An error in the query gives the reply's default value, so it counts as not registered.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value();
}

} // namespace

// m_display is declared before m_windows, so it is already set when m_windows is built from it.
XfcePanel::XfcePanel(QString display) : m_display(std::move(display)), m_windows(m_display) {}

XfcePanel::~XfcePanel()
{
    // Stops the children with the object, in the same order as stop().
    stop();
}

bool XfcePanel::fail(const QString& error)
{
    m_startError = error;
    return false;
}

QProcessEnvironment XfcePanel::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps the caller's session, theme, X authority file and locale from reaching the children;
    // LC_ALL below fixes the locale instead.
    for (const char* name :
         {"WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
          "XDG_CONFIG_DIRS", "GTK_THEME", "XAUTHORITY", "LANG", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       m_home.filePath(QStringLiteral(".local/share")));
    // Lies inside the private home; writeSettings creates it with owner-only permissions.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // No accessibility bus: the test's bus cannot start one.
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    return environment;
}

bool XfcePanel::writeSettings()
{
    const QString folder =
        m_home.filePath(QStringLiteral(".config/xfce4/xfconf/xfce-perchannel-xml"));
    if (!QDir().mkpath(folder) || !QDir().mkpath(m_home.filePath(QStringLiteral("run"))))
        return false;
    // Mode 0700, as the XDG base directory rules require of a runtime directory.
    QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile channel(folder + QStringLiteral("/xfce4-panel.xml"));
    const QByteArray text(kPanelChannel);
    // True only if the file opened and the whole channel text was written.
    return channel.open(QIODevice::WriteOnly) && channel.write(text) == text.size();
}

bool XfcePanel::startSettingsDaemon()
{
    const QString program = settingsDaemonProgram();
    if (program.isEmpty())
        return fail(QStringLiteral("xfconf's bus service file names no program"));
    m_settingsDaemon.setProgram(program);
    m_settingsDaemon.setProcessEnvironment(environment());
    m_settingsDaemon.setProcessChannelMode(QProcess::ForwardedChannels);
    ChildProcess::dieWithTest(m_settingsDaemon, SIGTERM);
    m_settingsDaemon.start();
    if (!m_settingsDaemon.waitForStarted(kCallTimeoutMs))
        return fail(program + QStringLiteral(" did not start: ") + m_settingsDaemon.errorString());
    // Polls the bus until xfconfd owns its name or kStartTimeoutMs runs out.
    if (!TestApplication::waitUntil([] { return isOnBus(kSettingsService); }, kStartTimeoutMs))
        return fail(QStringLiteral("xfconfd never took its name on the bus"));
    return true;
}

bool XfcePanel::startPanel()
{
    m_panel.setProgram(QStringLiteral("xfce4-panel"));
    m_panel.setArguments(
        {QStringLiteral("--disable-wm-check"), QStringLiteral("--sm-client-disable")});
    m_panel.setProcessEnvironment(environment());
    m_panel.setProcessChannelMode(QProcess::ForwardedChannels);
    ChildProcess::dieWithTest(m_panel, SIGTERM);
    m_panel.start();
    if (!m_panel.waitForStarted(kCallTimeoutMs))
        return fail(QStringLiteral("xfce4-panel did not start: ") + m_panel.errorString());
    // The wait also ends as soon as the panel is no longer running, so a panel that exits early is
    // not waited out for the full timeout.
    const bool ready = TestApplication::waitUntil(
        [&] {
            return m_panel.state() != QProcess::Running ||
                   (isOnBus(kWatcherService) && window().has_value());
        },
        kStartTimeoutMs);
    // Checked before ready, so a panel that ended is reported as such rather than as a timeout.
    if (m_panel.state() != QProcess::Running)
        return fail(QStringLiteral("xfce4-panel ended at start"));
    if (!ready)
        return fail(QStringLiteral("the panel showed no window, or its plug-in no watcher"));
    return true;
}

bool XfcePanel::start()
{
    // Writes the channel file before either process starts, so it is in place when xfconfd starts.
    if (!m_home.isValid() || !writeSettings())
        return fail(QStringLiteral("no home for the panel"));
    // The panel starts only if the daemon came up.
    return startSettingsDaemon() && startPanel();
}

bool XfcePanel::setLabelsShown(bool shown)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kSettingsService, QStringLiteral("/org/xfce/Xfconf"),
                                       kSettingsService, QStringLiteral("SetProperty"));
    // The value is wrapped in QDBusVariant so that it travels as a D-Bus variant, as SetProperty
    // takes it.
    call << kChannel << kLabelsProperty << QVariant::fromValue(QDBusVariant(shown));
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    // An error reply or a timeout gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

QStringList XfcePanel::registeredItems() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kWatcherService, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Properties.Get takes the interface and the property name; the watcher's interface bears the
    // same name as its service.
    call << kWatcherService << QStringLiteral("RegisteredStatusNotifierItems");
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    // Any error yields an empty list, the same as a watcher with no items.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The reply's one argument is a variant wrapping the string list, so it is unwrapped twice.
    return reply.arguments().first().value<QDBusVariant>().variant().toStringList();
}

std::optional<DisplayWindows::Window> XfcePanel::window() const
{
    // Only windows of the panel's own process are searched; the one titled xfce4-panel that spans
    // the full screen width is taken.
    for (const DisplayWindows::Window& window : m_windows.list(m_panel.processId())) {
        if (window.title == QLatin1String("xfce4-panel") &&
            window.geometry.width() == XvfbDisplay::kWidth)
            return window;
    }
    return std::nullopt;
}

void XfcePanel::stop()
{
    // The panel stops before its settings daemon.
    ChildProcess::stop(m_panel);
    ChildProcess::stop(m_settingsDaemon);
}
