#pragma once

#include "PanelLook.h"
#include "WatcherRegistration.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class PanelHostMonitor;
class QDBusPendingCallWatcher;
class QTimer;

// One status item's own connection to the session bus. It exports the item at
// /StatusNotifierItem, its menu at /MenuBar and an empty menu at /NO_DBUSMENU, owns the item's
// well-known name and keeps that name registered with org.kde.StatusNotifierWatcher
// (WatcherRegistration), whose state it passes on: the item sends change signals only while it is
// Registered. Every call to the bus is asynchronous except the connection itself. Without an
// application object, a session bus or a watcher it says so once (StatusBarDiagnostics) and the
// item goes on working inside the program. A bus that is missing or goes away (a session
// restarting it) is tried again every few seconds, and everything above is done again once it
// answers. While connected, a PanelHostMonitor tells which look suits the panels on the bus.
class StatusBarConnection : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kItemPath = "/StatusNotifierItem";
    static constexpr const char* kMenuPath = "/MenuBar";
    // Where an item without a menu points. Hosts take the path as "no menu"; one that reads
    // it all the same (Xfce's tray asks again and again while nothing answers) finds an empty
    // menu there.
    static constexpr const char* kNoMenuPath = "/NO_DBUSMENU";

    StatusBarConnection(const QString& serviceName, QObject* item, QObject* menu,
                        QObject* noMenu, QObject* parent = nullptr);
    ~StatusBarConnection() override;

    bool isConnected() const { return m_connected; }
    WatcherRegistration::State registration() const;
    QString serviceName() const { return m_serviceName; }
    QDBusConnection connection() const { return m_connection; }
    // The look that suits the panels on the bus; text in the icon while nothing is known.
    PanelLook look() const;

signals:
    void lookChanged(PanelLook look);
    void registrationChanged(WatcherRegistration::State state);

private slots:
    void busDisconnected();

private:
    void connectToBus();
    void leaveBus();
    void requestName();
    void nameRequestFinished(QDBusPendingCallWatcher* call);

    QString m_serviceName;
    QObject* m_item = nullptr;
    QObject* m_menu = nullptr;
    QObject* m_noMenu = nullptr;
    QTimer* m_retry = nullptr;
    QDBusConnection m_connection;
    WatcherRegistration* m_registration = nullptr;
    PanelHostMonitor* m_hosts = nullptr;
    bool m_connected = false;
};
