#include "TestWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

namespace {

int s_watcherCount = 0;

} // namespace

TestWatcher::TestWatcher() = default;

TestWatcher::~TestWatcher()
{
    stop();
}

bool TestWatcher::start()
{
    if (!m_connectionName.isEmpty())
        return true;
    m_connectionName = QStringLiteral("test-watcher-%1").arg(++s_watcherCount);
    QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    if (!connection.isConnected() ||
        !connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                   QDBusConnection::ExportAllContents) ||
        !connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        stop();
        return false;
    }
    m_itemWatcher = new QDBusServiceWatcher(QString(), connection,
                                            QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_itemWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &TestWatcher::itemLeft);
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
}

void TestWatcher::RegisterStatusNotifierItem(const QString& service)
{
    // A path alone names an object of the caller.
    const QString name = service.startsWith(QLatin1Char('/')) ? message().service() : service;
    m_registrations[name] += 1;
    if (!m_items.contains(name)) {
        m_items.append(name);
        m_itemWatcher->addWatchedService(name);
    }
    emit StatusNotifierItemRegistered(name);
}

void TestWatcher::RegisterStatusNotifierHost(const QString&)
{
    emit StatusNotifierHostRegistered();
}

void TestWatcher::itemLeft(const QString& service)
{
    if (m_items.removeAll(service) > 0) {
        m_itemWatcher->removeWatchedService(service);
        emit StatusNotifierItemUnregistered(service);
    }
}
