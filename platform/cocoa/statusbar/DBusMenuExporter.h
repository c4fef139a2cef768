#pragma once

#include "DBusMenuTypes.h"
#include "MenuLayout.h"

#include <QObject>

#include <functional>

// The com.canonical.dbusmenu side of one status item: the object that the generated adaptor
// forwards to. It publishes the menu handed to setMenu and signals only what changed: a new
// layout (LayoutUpdated with the new revision) or new property values (ItemsPropertiesUpdated).
// A "clicked" event queues the entry's action on the main loop; it never runs inside the D-Bus
// call. Main thread only.
class DBusMenuExporter : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    explicit DBusMenuExporter(QObject* parent = nullptr);

    void setMenu(MenuNode root);
    // Called before every read by a panel, so that pending menu changes are published first.
    void setRefresher(std::function<void()> refresher);
    const MenuLayout& layout() const { return m_layout; }
    // Hands pending menu changes over, as before every read by a panel.
    void bringUpToDate();
    // Performs an entry as a panel's "clicked" event does; false for an id not in the menu.
    bool activate(int id) { return handleEvent(id, QStringLiteral("clicked")); }

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // com.canonical.dbusmenu
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   DBusMenuLayoutItem& layout);
    DBusMenuItemList GetGroupProperties(DBusMenuIdList ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    DBusMenuIdList EventGroup(DBusMenuEventList events);
    bool AboutToShow(int id);
    DBusMenuIdList AboutToShowGroup(DBusMenuIdList ids, DBusMenuIdList& idErrors);

signals:
    void ItemsPropertiesUpdated(DBusMenuItemList updatedProps, DBusMenuItemKeysList removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    bool handleEvent(int id, const QString& eventId);

    MenuLayout m_layout;
    std::function<void()> m_refresher;
};
