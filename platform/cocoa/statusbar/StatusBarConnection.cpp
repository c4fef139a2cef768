/*
 * Keeps one status item on the session bus across losses of the bus. The constructor and the retry
 * timer both lead to connectToBus. On success it exports the three objects, listens for libdbus's
 * own Disconnected signal, creates a WatcherRegistration and a PanelHostMonitor, and asks for the
 * well-known name; only a granted name starts the registration. busDisconnected and the destructor
 * both go through leaveBus, which undoes all of that and tells listeners that the registration and
 * the look are back at their defaults.
 */
#include "StatusBarConnection.h"

#include "PanelHostMonitor.h"
#include "StatusBarDiagnostics.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

namespace {

// RequestName flag from the D-Bus standard: fail at once when the name is owned instead of waiting
// in a queue for it.
constexpr uint kDoNotQueue = 4;
// RequestName reply meaning the caller now owns the name; any other reply counts as failure.
constexpr uint kPrimaryOwner = 1;
constexpr int kRetryMilliseconds = 5000;

} // namespace

StatusBarConnection::StatusBarConnection(const QString& serviceName, QObject* item,
                                         QObject* menu, QObject* noMenu, QObject* parent)
    : QObject(parent), m_serviceName(serviceName), m_item(item), m_menu(menu), m_noMenu(noMenu),
      m_connection(QString())
{
    // Without an application object no timer is made and nothing is exported; m_retry stays null,
    // and neither connectToBus nor busDisconnected is ever reached.
    if (!QCoreApplication::instance()) {
        StatusBarDiagnostics::report(StatusBarDiagnostics::Problem::NoApplication, {});
        return;
    }
    m_retry = new QTimer(this);
    m_retry->setInterval(kRetryMilliseconds);
    m_retry->setTimerType(Qt::VeryCoarseTimer);
    connect(m_retry, &QTimer::timeout, this, &StatusBarConnection::connectToBus);
    connectToBus();
}

StatusBarConnection::~StatusBarConnection()
{
    // Without this, leaveBus would emit registrationChanged and lookChanged into an item that is
    // itself being destroyed.
    blockSignals(true); // the item is going too
    leaveBus();
}

void StatusBarConnection::connectToBus()
{
    // The connection name is the service name, so Qt's registry holds one connection per item.
    m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_serviceName);
    if (!m_connection.isConnected()) {
        StatusBarDiagnostics::report(StatusBarDiagnostics::Problem::NoSessionBus,
                                     m_connection.lastError().message());
        // Dropping both the reference and the registry entry makes the next attempt open a fresh
        // connection rather than get back the failed one under the same name.
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_serviceName);
        m_retry->start();
        return;
    }
    m_retry->stop();
    StatusBarDiagnostics::solved(StatusBarDiagnostics::Problem::NoSessionBus);
    m_connected = true;
    m_connection.registerObject(QString::fromLatin1(kItemPath), m_item,
                                QDBusConnection::ExportAdaptors);
    m_connection.registerObject(QString::fromLatin1(kMenuPath), m_menu,
                                QDBusConnection::ExportAdaptors);
    m_connection.registerObject(QString::fromLatin1(kNoMenuPath), m_noMenu,
                                QDBusConnection::ExportAdaptors);
    // libdbus tells a connection that lost its bus with this signal of its own.
    m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                         QStringLiteral("org.freedesktop.DBus.Local"),
                         QStringLiteral("Disconnected"), this, SLOT(busDisconnected()));
    // Both helpers are made anew on each connection, since leaveBus deletes them.
    m_registration = new WatcherRegistration(m_connection, m_serviceName, this);
    connect(m_registration, &WatcherRegistration::stateChanged, this,
            &StatusBarConnection::registrationChanged);
    m_hosts = new PanelHostMonitor(m_connection, this);
    connect(m_hosts, &PanelHostMonitor::lookChanged, this, &StatusBarConnection::lookChanged);
    // The name must be owned before the watcher is told of it, so registration starts only from
    // nameRequestFinished.
    requestName();
}

WatcherRegistration::State StatusBarConnection::registration() const
{
    // No registration object means not connected, which reads as Unregistered.
    return m_registration ? m_registration->state() : WatcherRegistration::State::Unregistered;
}

PanelLook StatusBarConnection::look() const
{
    return m_hosts ? m_hosts->look() : PanelLook::TextInIcon;
}

void StatusBarConnection::busDisconnected()
{
    StatusBarDiagnostics::report(StatusBarDiagnostics::Problem::NoSessionBus,
                                 QStringLiteral("it went away"));
    leaveBus();
    // The timer calls connectToBus every five seconds until a connection succeeds and stops it.
    m_retry->start();
}

void StatusBarConnection::leaveBus()
{
    // Makes leaveBus harmless to call twice: the destructor after a disconnect, or without any
    // connection, does nothing.
    if (!m_connected)
        return;
    m_connected = false;
    // Answers still due from the bus that went are of no use on the next one.
    for (QDBusPendingCallWatcher* call : findChildren<QDBusPendingCallWatcher*>())
        delete call;
    // Read before the delete, since registration() looks at m_registration; the pending calls
    // deleted above also mean nameRequestFinished cannot run on a null m_registration.
    const bool wasKnown = registration() != WatcherRegistration::State::Unregistered;
    delete m_registration;
    m_registration = nullptr;
    if (wasKnown)
        emit registrationChanged(WatcherRegistration::State::Unregistered);
    // What is learnt on the next bus starts from nothing known.
    const bool wasLabel = look() != PanelLook::TextInIcon;
    // look() was read before m_hosts goes, so listeners hear TextInIcon only if they had been told
    // Label.
    delete m_hosts;
    m_hosts = nullptr;
    if (wasLabel)
        emit lookChanged(PanelLook::TextInIcon);
    m_connection.unregisterObject(QString::fromLatin1(kItemPath));
    m_connection.unregisterObject(QString::fromLatin1(kMenuPath));
    m_connection.unregisterObject(QString::fromLatin1(kNoMenuPath));
    // The connection closes once no QDBusConnection refers to it any more.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_serviceName);
}

void StatusBarConnection::requestName()
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << m_serviceName << kDoNotQueue;
    auto* call = new QDBusPendingCallWatcher(m_connection.asyncCall(request), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            &StatusBarConnection::nameRequestFinished);
}

void StatusBarConnection::nameRequestFinished(QDBusPendingCallWatcher* call)
{
    // deleteLater rather than delete, because the watcher is still emitting finished.
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    // A taken name is reported under NoSessionBus and leaves the registration unstarted on this
    // connection; an error reply does the same with the bus's message.
    if (reply.isError() || reply.value() != kPrimaryOwner) {
        StatusBarDiagnostics::report(StatusBarDiagnostics::Problem::NoSessionBus,
                                     reply.isError() ? reply.error().message()
                                                     : QStringLiteral("the name %1 is taken")
                                                           .arg(m_serviceName));
        return;
    }
    m_registration->start();
}
