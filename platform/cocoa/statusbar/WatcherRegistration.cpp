#include "WatcherRegistration.h"

#include "StatusBarDiagnostics.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kWatcherService = QString::fromLatin1(WatcherRegistration::kWatcherService);
const QString kWatcherPath = QString::fromLatin1(WatcherRegistration::kWatcherPath);

bool namesConnection(const QString& entry, const QString& name)
{
    if (name.isEmpty() || !entry.startsWith(name))
        return false;
    const QStringView rest = QStringView(entry).mid(name.size());
    return rest.isEmpty() || rest.startsWith(u'/') || rest.startsWith(u'@');
}

} // namespace

WatcherRegistration::WatcherRegistration(const QDBusConnection& connection,
                                         const QString& serviceName, QObject* parent)
    : QObject(parent), m_connection(connection), m_serviceName(serviceName)
{
    m_owner = new QDBusServiceWatcher(kWatcherService, m_connection,
                                      QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                ownerChanged(newOwner);
            });
    followWatcherSignals(true);
}

WatcherRegistration::~WatcherRegistration()
{
    followWatcherSignals(false);
}

void WatcherRegistration::followWatcherSignals(bool follow)
{
    // Any sender: naming the watcher's well-known name would make Qt ask for its owner, a
    // blocking call. Only a watcher sends these on this path and interface.
    if (follow)
        m_connection.connect(QString(), kWatcherPath, kWatcherService, QString(), this,
                             SLOT(watcherSignal(QDBusMessage)));
    else
        m_connection.disconnect(QString(), kWatcherPath, kWatcherService, QString(), this,
                                SLOT(watcherSignal(QDBusMessage)));
}

bool WatcherRegistration::namesItem(const QString& entry, const QString& serviceName,
                                    const QString& uniqueName)
{
    return namesConnection(entry, serviceName) || namesConnection(entry, uniqueName);
}

void WatcherRegistration::start()
{
    m_started = true;
    registerItem(ListCheck::After);
}

void WatcherRegistration::ownerChanged(const QString& newOwner)
{
    if (newOwner.isEmpty()) {
        delete m_call;
        delete m_listCall;
        setState(State::Unregistered);
        StatusBarDiagnostics::report(StatusBarDiagnostics::Problem::NoWatcher,
                                     QStringLiteral("it left the bus"));
        return;
    }
    // A new watcher knows nothing of the items the one before held.
    if (m_started)
        registerItem(ListCheck::After);
}

void WatcherRegistration::watcherSignal(const QDBusMessage& message)
{
    if (!m_started || message.type() != QDBusMessage::SignalMessage)
        return;
    const bool lostUs =
        message.member() == QLatin1String("StatusNotifierItemUnregistered") &&
        namesItem(message.arguments().value(0).toString(), m_serviceName,
                  m_connection.baseService());
    if ((lostUs && m_state == State::Registered) || m_failed)
        registerItem(ListCheck::After);
}

void WatcherRegistration::registerItem(ListCheck check)
{
    // An answer still due belongs to a registration this one replaces.
    delete m_call;
    delete m_listCall;
    m_failed = false;
    QDBusMessage registration = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("RegisterStatusNotifierItem"));
    registration << m_serviceName;
    m_call = new QDBusPendingCallWatcher(m_connection.asyncCall(registration), this);
    connect(m_call, &QDBusPendingCallWatcher::finished, this,
            [this, check](QDBusPendingCallWatcher* call) { answered(call, check); });
    setState(State::Waiting);
}

void WatcherRegistration::answered(QDBusPendingCallWatcher* call, ListCheck check)
{
    call->deleteLater();
    const QDBusPendingReply<> reply = *call;
    if (reply.isError()) {
        // Without a watcher there is nothing to try again until one takes the name.
        m_failed = reply.error().type() != QDBusError::ServiceUnknown;
        setState(State::Unregistered);
        StatusBarDiagnostics::report(StatusBarDiagnostics::Problem::NoWatcher,
                                     reply.error().message());
        return;
    }
    StatusBarDiagnostics::solved(StatusBarDiagnostics::Problem::NoWatcher);
    setState(State::Registered);
    if (check == ListCheck::After)
        readList();
}

// A watcher may drop an item after it answered (GNOME Shell's, when building its view of the
// item fails) without a word; its list says so.
void WatcherRegistration::readList()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("RegisteredStatusNotifierItems");
    m_listCall = new QDBusPendingCallWatcher(m_connection.asyncCall(get), this);
    connect(m_listCall, &QDBusPendingCallWatcher::finished, this, &WatcherRegistration::listRead);
}

void WatcherRegistration::listRead(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    // A watcher without the list (or with another type) tells nothing either way.
    if (reply.isError() || m_state != State::Registered)
        return;
    const QVariant list = reply.value().variant();
    if (list.metaType() != QMetaType::fromType<QStringList>())
        return;
    const QString unique = m_connection.baseService();
    for (const QString& entry : list.toStringList()) {
        if (namesItem(entry, m_serviceName, unique))
            return;
    }
    // Once only: a watcher that never lists its items must not make this a loop.
    registerItem(ListCheck::Skip);
}

void WatcherRegistration::setState(State state)
{
    // Every new registration is news: the host reads the item afresh.
    if (state == m_state && state != State::Waiting)
        return;
    m_state = state;
    emit stateChanged(state);
}
