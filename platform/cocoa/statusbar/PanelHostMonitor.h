#pragma once

#include "PanelHostFacts.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <memory>

class QDBusServiceWatcher;
class QDBusVariant;

// Learns from the session bus which panels show status items (PanelHostFacts) and tells when
// the look that suits them changes. What it knows comes from signals only, so an idle bus
// costs nothing: the watcher's StatusNotifierHostRegistered and StatusNotifierHostUnregistered,
// NameOwnerChanged of the watcher and of the hosts it knows, and, while an Xfce tray draws the
// items, xfconf's PropertyChanged and PropertyRemoved in the panel's channel. Each of them
// starts a survey: ListNames, GetConnectionUnixProcessID of each host and of the watcher, their
// /proc/PID/comm and exe, and for Xfce the tray plug-ins' label settings. Every call is
// asynchronous; a survey overtaken by a newer one is dropped. Main thread only.
class PanelHostMonitor : public QObject {
    Q_OBJECT

public:
    explicit PanelHostMonitor(const QDBusConnection& connection, QObject* parent = nullptr);
    ~PanelHostMonitor() override;

    PanelLook look() const { return m_facts.look(); }
    const PanelHostFacts& facts() const { return m_facts; }

    // What /proc tells of a process; an unknown process has an empty command.
    static PanelProcess processOf(uint pid);
    // The Xfce tray plug-in whose label setting `property` (in the xfce4-panel channel) is.
    static std::optional<int> xfceLabelSettingOf(const QString& property);

signals:
    void lookChanged(PanelLook look);

private slots:
    void survey();
    void xfconfChanged(const QString& channel, const QString& property, const QDBusVariant& value);
    void xfconfRemoved(const QString& channel, const QString& property);

private:
    struct Survey;

    void namesListed(const std::shared_ptr<Survey>& survey, const QStringList& names);
    void askOwner(const std::shared_ptr<Survey>& survey, const QString& name, int slot);
    void ownersKnown(const std::shared_ptr<Survey>& survey);
    void readXfceSettings(const std::shared_ptr<Survey>& survey);
    void followXfconf(bool follow);
    void update(PanelHostFacts facts);

    QDBusConnection m_connection;
    QDBusServiceWatcher* m_names = nullptr;
    PanelHostFacts m_facts;
    quint64 m_generation = 0;
    bool m_followingXfconf = false;
};
