#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

class QDBusServiceWatcher;

// A StatusNotifierWatcher as a panel's host runs it, on a connection of its own: it records the
// items that register and forgets those whose name leaves the bus. start() and stop() let a
// test make the watcher appear and go away. A test can also make it behave as real hosts do
// when things go wrong: answer registrations late or with an error, leave items out of its list,
// drop an item. It hears the change signals items send, as a host would, and notes for each
// whether the watcher had answered the sender's registration by then.
class TestWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ listedItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    enum class Start { Fresh, TakeOver };

    TestWatcher();
    ~TestWatcher() override;

    // Takes the watcher's name; TakeOver takes it from a watcher that lets it go (every
    // TestWatcher does), in one change of owner.
    bool start(Start how = Start::Fresh);
    void stop();

    QStringList registeredItems() const { return m_items; }
    QStringList listedItems() const { return m_listing ? m_items : QStringList(); }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // How often `service` asked to register since the watcher was made.
    int registrations(const QString& service) const { return m_registrations.value(service); }

    // While held, registrations get their answer only from answerHeld().
    void holdAnswers(bool hold) { m_holding = hold; }
    void answerHeld();
    // The next `count` registrations are answered with an error.
    void failRegistrations(int count) { m_failures = count; }
    // Whether RegisteredStatusNotifierItems shows the items (a host that dropped an item quietly
    // leaves it out).
    void setListing(bool listing) { m_listing = listing; }
    // Drops the item as a host does that gave up on it: StatusNotifierItemUnregistered.
    void forget(const QString& service);
    // Says that a host appeared: StatusNotifierHostRegistered.
    void announceHost();

    struct HeardSignal {
        QString member;
        QList<QVariant> arguments;
        bool answered = false; // the sender's registration had been answered
    };
    // The org.kde.StatusNotifierItem signals that the connection which registered `service`
    // sent since the watcher started, in order, also those sent before it registered.
    QList<HeardSignal> heard(const QString& service) const;
    int heardCount(const QString& service, const QString& member) const;

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private slots:
    void itemSignal(const QDBusMessage& message);

private:
    void itemLeft(const QString& service);
    QDBusConnection connection() const;

    QString m_connectionName;
    QDBusServiceWatcher* m_itemWatcher = nullptr;
    QStringList m_items;
    QMap<QString, int> m_registrations;
    bool m_holding = false;
    bool m_listing = true;
    int m_failures = 0;
    QList<QDBusMessage> m_held;
    // The unique connection name behind each registered service, and whether its last
    // registration was answered.
    QMap<QString, QString> m_senders;
    QMap<QString, bool> m_answered;
    // Every item signal heard, by sender's unique name.
    QMap<QString, QList<HeardSignal>> m_heard;
};
