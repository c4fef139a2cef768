#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QMap>
#include <QObject>
#include <QStringList>

class QDBusServiceWatcher;

// A StatusNotifierWatcher as a panel's host runs it, on a connection of its own: it records the
// items that register and forgets those whose name leaves the bus. start() and stop() let a
// test make the watcher appear and go away.
class TestWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    TestWatcher();
    ~TestWatcher() override;

    bool start();
    void stop();

    QStringList registeredItems() const { return m_items; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // How often `service` registered since the watcher was made.
    int registrations(const QString& service) const { return m_registrations.value(service); }

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    void itemLeft(const QString& service);

    QString m_connectionName;
    QDBusServiceWatcher* m_itemWatcher = nullptr;
    QStringList m_items;
    QMap<QString, int> m_registrations;
};
