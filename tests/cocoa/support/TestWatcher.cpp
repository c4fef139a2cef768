/*
 * Plays the StatusNotifierWatcher on its own connection. It counts registrations, maps each
 * registered name to its sender, and records every item signal along with whether that sender's
 * registration had been answered yet. A failure count refuses registrations, and holding delays
 * their replies until answerHeld. Items are dropped when their service leaves the bus or through
 * forget. start must come first, and stop clears the connection, the items and the held calls.
 */
#include "TestWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

#include <utility>

namespace {

int s_watcherCount = 0;

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

} // namespace

TestWatcher::TestWatcher() = default;

TestWatcher::~TestWatcher()
{
    stop();
}

QDBusConnection TestWatcher::connection() const
{
    return QDBusConnection(m_connectionName);
}

bool TestWatcher::start(Start how)
{
    // Already running: the call changes nothing.
    if (!m_connectionName.isEmpty())
        return true;
    m_connectionName = QStringLiteral("test-watcher-%1").arg(++s_watcherCount);
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    // TakeOver replaces an existing watcher, and otherwise registration fails if the name is
    // taken. AllowReplacement lets a later watcher take the name over in turn.
    const auto queue = how == Start::TakeOver ? QDBusConnectionInterface::ReplaceExistingService
                                              : QDBusConnectionInterface::DontQueueService;
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                            QDBusConnection::ExportAllContents) ||
        bus.interface()->registerService(kWatcherService, queue,
                                         QDBusConnectionInterface::AllowReplacement) !=
            QDBusConnectionInterface::ServiceRegistered) {
        // Failing disconnects and clears the name, so start can be tried again.
        stop();
        return false;
    }
    // Starts with no services; each item's name is added when it registers.
    m_itemWatcher = new QDBusServiceWatcher(QString(), bus,
                                            QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_itemWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &TestWatcher::itemLeft);
    // An empty service and member hear every signal at the item path from any sender.
    bus.connect(QString(), kItemPath, kItemInterface, QString(), this,
                SLOT(itemSignal(QDBusMessage)));
    return true;
}

void TestWatcher::stop()
{
    if (m_connectionName.isEmpty())
        return;
    delete m_itemWatcher;
    m_itemWatcher = nullptr;
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
    m_items.clear();
    m_held.clear();
}

void TestWatcher::RegisterStatusNotifierItem(const QString& service)
{
    // The caller's unique name, which signals are later recorded under.
    const QString sender = message().service();
    // A path alone names an object of the caller.
    const QString name = service.startsWith(QLatin1Char('/')) ? sender : service;
    m_registrations[name] += 1;
    m_senders[name] = sender;
    // Marked unanswered first, so signals that arrive before the reply are flagged as early.
    m_answered[sender] = false;
    // A refused registration is still counted and its sender still recorded, but the item is not
    // added.
    if (m_failures > 0) {
        --m_failures;
        sendErrorReply(QDBusError::Failed, QStringLiteral("the test watcher refuses"));
        return;
    }
    if (!m_items.contains(name)) {
        m_items.append(name);
        m_itemWatcher->addWatchedService(name);
    }
    emit StatusNotifierItemRegistered(name);
    // The reply is held until answerHeld, and the sender stays unanswered meanwhile.
    if (m_holding) {
        setDelayedReply(true);
        m_held.append(message());
        return;
    }
    m_answered[sender] = true; // the reply leaves when this returns
}

void TestWatcher::answerHeld()
{
    // The held list is emptied before the replies are sent.
    for (const QDBusMessage& call : std::exchange(m_held, {})) {
        connection().send(call.createReply());
        m_answered[call.service()] = true;
    }
}

void TestWatcher::RegisterStatusNotifierHost(const QString&)
{
    emit StatusNotifierHostRegistered();
}

void TestWatcher::forget(const QString& service)
{
    // Emits the unregistered signal even for a name it never held.
    if (m_items.removeAll(service) > 0)
        m_itemWatcher->removeWatchedService(service);
    emit StatusNotifierItemUnregistered(service);
}

void TestWatcher::announceHost()
{
    emit StatusNotifierHostRegistered();
}

void TestWatcher::itemSignal(const QDBusMessage& message)
{
    const QString sender = message.service();
    // A sender never seen registering reads as unanswered.
    m_heard[sender].append({message.member(), message.arguments(), m_answered.value(sender)});
}

QList<TestWatcher::HeardSignal> TestWatcher::heard(const QString& service) const
{
    // Signals are stored under the sender's unique name, so the registered name is translated
    // first.
    return m_heard.value(m_senders.value(service));
}

int TestWatcher::heardCount(const QString& service, const QString& member) const
{
    int count = 0;
    for (const HeardSignal& signal : heard(service))
        count += signal.member == member ? 1 : 0;
    return count;
}

void TestWatcher::itemLeft(const QString& service)
{
    // Unlike forget, emits only for names still listed.
    if (m_items.removeAll(service) > 0) {
        m_itemWatcher->removeWatchedService(service);
        emit StatusNotifierItemUnregistered(service);
    }
}
