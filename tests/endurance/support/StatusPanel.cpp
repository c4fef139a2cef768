/*
 * Finds and clicks the program's status-item menu entries through the test watcher and panel
 * client. mainItem waits for a registration, entryStartingWith reads that item's layout and
 * searches it, and choose sends the click and pumps the event loop.
 */
#include "StatusPanel.h"

#include "TestApplication.h"

#include <QCoreApplication>

namespace {

// Searches depth-first in pre-order: a node is checked before its children, so a matching parent
// wins over a matching child, and the root itself can match. Gives -1 when nothing matches.
int entryWithPrefix(const DBusMenuLayoutItem& item, const QString& prefix)
{
    if (item.properties.value(QStringLiteral("label")).toString().startsWith(prefix))
        return item.id;
    for (const DBusMenuLayoutItem& child : item.children) {
        if (const int id = entryWithPrefix(child, prefix); id >= 0)
            return id;
    }
    return -1;
}

} // namespace

QString StatusPanel::mainItem(int timeoutMs)
{
    TestApplication::waitUntil([&] { return !m_watcher.registeredItems().isEmpty(); }, timeoutMs);
    // value(0) gives an empty string when nothing registered before the timeout.
    return m_watcher.registeredItems().value(0);
}

int StatusPanel::entryStartingWith(const QString& prefix)
{
    const QString item = mainItem();
    if (item.isEmpty())
        return -1;
    const std::optional<PanelClient::Layout> layout = m_client.layout(item);
    return layout ? entryWithPrefix(layout->root, prefix) : -1;
}

bool StatusPanel::choose(const QString& prefix)
{
    const int id = entryStartingWith(prefix);
    if (id < 0 || !m_client.sendEvent(mainItem(), id))
        return false;
    // Four turns are given for the click to reach the program and its reaction to run.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    return true;
}
