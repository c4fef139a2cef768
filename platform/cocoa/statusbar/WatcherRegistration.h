#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// Keeps one status item registered with org.kde.StatusNotifierWatcher. It registers once the
// item owns its name (start), and again whenever a watcher has lost the item: a new owner of the
// watcher's name, StatusNotifierItemUnregistered for the item's name, or the item's name missing
// from RegisteredStatusNotifierItems, which is read once after an answer. A registration that
// fails (an error, or no answer in time) is tried again at the watcher's next signal or change of
// owner, never on a timer, so an idle bus carries nothing. Every call is asynchronous.
//
// state() says whether the watcher has answered. A host builds its view of an item between the
// call and the answer, and a change signal then races with its first read of the item, so the
// item holds its change signals until the state is Registered. GNOME Shell's AppIndicator
// extension also drops items by a race of its own and then says StatusNotifierItemUnregistered:
// registering again is what brings the item back. Main thread only.
class WatcherRegistration : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

    enum class State {
        Unregistered, // no watcher knows the item
        Waiting,      // a registration is on its way: hosts read the item afresh
        Registered,   // the watcher answered: hosts follow the item's change signals
    };

    WatcherRegistration(const QDBusConnection& connection, const QString& serviceName,
                        QObject* parent = nullptr);
    ~WatcherRegistration() override;

    // The item owns its name now: registers it, and from now on whenever a watcher lost it.
    void start();
    State state() const { return m_state; }

    // Whether an entry of RegisteredStatusNotifierItems or StatusNotifierItemUnregistered names
    // the item: its bus name, alone or followed by its object path, or its unique connection
    // name with a path ("service/path" and "service@path" are what watchers use).
    static bool namesItem(const QString& entry, const QString& serviceName,
                          const QString& uniqueName);

signals:
    void stateChanged(State state);

private slots:
    void watcherSignal(const QDBusMessage& message);

private:
    enum class ListCheck { After, Skip };

    void ownerChanged(const QString& newOwner);
    void registerItem(ListCheck check);
    void answered(QDBusPendingCallWatcher* call, ListCheck check);
    void readList();
    void listRead(QDBusPendingCallWatcher* call);
    void setState(State state);
    void followWatcherSignals(bool follow);

    QDBusConnection m_connection;
    QString m_serviceName;
    QDBusServiceWatcher* m_owner = nullptr;
    QPointer<QDBusPendingCallWatcher> m_call;
    QPointer<QDBusPendingCallWatcher> m_listCall;
    State m_state = State::Unregistered;
    bool m_started = false;
    bool m_failed = false;
};
