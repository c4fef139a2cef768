/*
 * Serves one menu over com.canonical.dbusmenu from a MenuLayout. setMenu diffs the new tree into
 * the layout and emits the matching signal. Each read runs the refresher first, so what a panel
 * sees includes pending changes. Every event goes through handleEvent, which posts the entry's
 * action to the main loop.
 */
#include "DBusMenuExporter.h"

#include "MainLoopTask.h"

DBusMenuExporter::DBusMenuExporter(QObject* parent) : QObject(parent)
{
    registerDBusMenuTypes();
}

void DBusMenuExporter::setMenu(MenuNode root)
{
    const MenuLayoutChange change = m_layout.update(std::move(root));
    // A new layout is announced alone, from the root (parent 0); property changes in the same
    // update get no separate signal.
    if (change.layoutChanged) {
        emit LayoutUpdated(m_layout.revision(), 0);
        return;
    }
    if (!change.updated.isEmpty() || !change.removed.isEmpty())
        emit ItemsPropertiesUpdated(change.updated, change.removed);
}

void DBusMenuExporter::setRefresher(std::function<void()> refresher)
{
    m_refresher = std::move(refresher);
}

void DBusMenuExporter::bringUpToDate()
{
    if (m_refresher)
        m_refresher();
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth,
                                 const QStringList& propertyNames, DBusMenuLayoutItem& layout)
{
    bringUpToDate();
    layout = m_layout.layout(parentId, recursionDepth, propertyNames);
    // Read after the refresh, so the revision matches the layout just returned.
    return m_layout.revision();
}

DBusMenuItemList DBusMenuExporter::GetGroupProperties(DBusMenuIdList ids,
                                                      const QStringList& propertyNames)
{
    bringUpToDate();
    // An empty list asks for every item; ids not in the menu are left out of the answer.
    if (ids.isEmpty())
        ids = m_layout.ids();
    DBusMenuItemList result;
    for (int id : ids) {
        if (auto properties = m_layout.properties(id, propertyNames))
            result.append({id, *properties});
    }
    return result;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name)
{
    bringUpToDate();
    const auto properties = m_layout.properties(id, {name});
    if (!properties || properties->isEmpty())
        return QDBusVariant(QString()); // the bus carries no empty variant
    return QDBusVariant(properties->first());
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    handleEvent(id, eventId);
}

DBusMenuIdList DBusMenuExporter::EventGroup(DBusMenuEventList events)
{
    DBusMenuIdList idErrors;
    for (const DBusMenuEvent& event : events) {
        if (!handleEvent(event.id, event.eventId))
            idErrors.append(event.id);
    }
    return idErrors;
}

// False: nothing has to be rebuilt before a submenu shows.
bool DBusMenuExporter::AboutToShow(int)
{
    return false;
}

DBusMenuIdList DBusMenuExporter::AboutToShowGroup(DBusMenuIdList ids, DBusMenuIdList& idErrors)
{
    // Only unknown ids are errors, and no id is returned as needing an update.
    idErrors.clear();
    for (int id : ids) {
        if (!m_layout.contains(id))
            idErrors.append(id);
    }
    return {};
}

// False for an id that is not in the menu.
bool DBusMenuExporter::handleEvent(int id, const QString& eventId)
{
    if (!m_layout.contains(id))
        return false;
    // Other events for a known id count as handled and do nothing.
    if (eventId != QLatin1String("clicked"))
        return true;
    if (std::function<void()> action = m_layout.activation(id))
        MainLoopTask::post(this, std::move(action));
    return true;
}
