/*
 * Keeps the published dbusmenu tree as a map from id to entry, where each entry holds its computed
 * properties, child ids and action. update first compares the new tree's shape with the stored
 * one. If the shapes match, refresh walks both trees in step and records only property
 * differences. Otherwise the map is rebuilt by add with fresh ids and the revision rises. layout,
 * properties and activation only read the map, so they reflect the last update.
 */
#include "MenuLayout.h"

#include <algorithm>
#include <climits>

namespace {

// Deeper entries are left out; no real menu comes near it.
constexpr int kMaxDepth = 16;

// Used by the constructor and by add for id 0, so the root carries children-display submenu
// whatever the node given says.
QVariantMap rootProperties()
{
    return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
}

// dbusmenu reads '_' as the mark of a mnemonic; Cocoa titles have none.
QString escapedLabel(const QString& label)
{
    // Example: "Save_As" becomes "Save__As", which a panel shows as Save_As with no mnemonic.
    QString escaped = label;
    return escaped.replace(QLatin1Char('_'), QLatin1String("__"));
}

// Only a standard, enabled, visible entry without a submenu can be clicked; activation returns an
// empty function for every other entry.
bool isClickable(const MenuNode& node)
{
    return node.kind == MenuNode::Kind::Standard && node.enabled && node.visible &&
           !node.hasSubmenu;
}

} // namespace

MenuLayout::MenuLayout()
{
    // An empty root under id 0 lets the first update's sameShape find an entry. A first tree with
    // no children matches it, so it brings no layout change and the revision stays 1.
    m_entries[0] = Entry{MenuNode::Kind::Standard, true, false, {}, rootProperties(), {}, {}};
}

// Only values that differ from a dbusmenu default are inserted, so an enabled, visible,
// unlabelled, unchecked item gets an empty map.
QVariantMap MenuLayout::propertiesOf(const MenuNode& node)
{
    QVariantMap properties;
    if (!node.visible)
        properties.insert(QStringLiteral("visible"), false);
    // A separator carries only its type and possibly visible=false; its label, state and icon are
    // ignored.
    if (node.kind == MenuNode::Kind::Separator) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return properties;
    }
    if (!node.label.isEmpty())
        properties.insert(QStringLiteral("label"), escapedLabel(node.label));
    if (!node.enabled)
        properties.insert(QStringLiteral("enabled"), false);
    // A state of 1 gives toggle-state 1 and a negative (mixed) state gives -1; a state of 0 puts
    // no checkmark keys in the map.
    if (node.state != 0) {
        properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), node.state > 0 ? 1 : -1);
    }
    if (!node.iconPng.isEmpty())
        properties.insert(QStringLiteral("icon-data"), node.iconPng);
    if (node.hasSubmenu)
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

MenuLayoutChange MenuLayout::update(MenuNode root)
{
    MenuLayoutChange change;
    if (sameShape(0, root, 0)) {
        refresh(0, root, 0, change);
        return change;
    }
    // m_nextId keeps counting across rebuilds, so the new ids lie above every old one until the
    // counter wraps.
    m_entries.clear();
    add(root, 0, true);
    ++m_revision;
    change.layoutChanged = true;
    return change;
}

bool MenuLayout::sameShape(int id, const MenuNode& node, int depth) const
{
    const Entry& entry = m_entries.at(id);
    // The root's kind and submenu flag are not compared, because add always stores the root as a
    // submenu holder.
    if (depth > 0 && (entry.kind != node.kind || entry.hasSubmenu != node.hasSubmenu))
        return false;
    // Past kMaxDepth, add stored no children, so the node's children count as zero here to match.
    const size_t childCount = depth < kMaxDepth ? node.children.size() : 0;
    if (entry.children.size() != childCount)
        return false;
    for (size_t i = 0; i < childCount; ++i) {
        if (!sameShape(entry.children[i], node.children[i], depth + 1))
            return false;
    }
    return true;
}

bool MenuLayout::Shown::matches(const MenuNode& node) const
{
    return state == node.state && enabled == node.enabled && visible == node.visible &&
           label == node.label && iconPng == node.iconPng;
}

MenuLayout::Shown MenuLayout::shownOf(const MenuNode& node)
{
    return {node.label, node.iconPng, node.state, node.enabled, node.visible};
}

void MenuLayout::refresh(int id, MenuNode& node, int depth, MenuLayoutChange& change)
{
    Entry& entry = m_entries.at(id);
    // Most entries stay as they were from one update to the next; the root's properties never
    // change, and the same shape keeps each entry's kind and submenu.
    if (depth > 0) {
        // shown holds the inputs last seen, so an unchanged entry skips building and comparing a
        // properties map.
        if (!entry.shown.matches(node)) {
            QVariantMap properties = propertiesOf(node);
            // Different inputs can still give equal maps, for example a new label on a separator.
            // Then nothing is reported, but shown is still updated.
            if (properties != entry.properties) {
                recordChange(id, entry.properties, properties, change);
                entry.properties = std::move(properties);
            }
            entry.shown = shownOf(node);
        }
    }
    // Recomputed on every refresh because enabled and visible may change without a change of
    // shape. The action is moved in anew because each update brings new callables.
    entry.clickable = depth > 0 && isClickable(node);
    entry.activate = std::move(node.activate);
    // Refreshing adds no entry, so `entry` and its children stay where they are.
    for (size_t i = 0; i < entry.children.size(); ++i)
        refresh(entry.children[i], node.children[i], depth + 1, change);
}

void MenuLayout::recordChange(int id, const QVariantMap& before, const QVariantMap& after,
                              MenuLayoutChange& change)
{
    // Example: before {label: A, enabled: false} and after {label: B} give updated {label: B} and
    // removed [enabled].
    QVariantMap updated;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            updated.insert(it.key(), it.value());
    }
    QStringList removed;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            removed.append(it.key());
    }
    if (!updated.isEmpty())
        change.updated.append({id, updated});
    if (!removed.isEmpty())
        change.removed.append({id, removed});
}

int MenuLayout::add(MenuNode& node, int depth, bool isRoot)
{
    // The root always takes id 0. Other entries take the counter, which wraps from INT_MAX back to
    // 1, so 0 and negative ids are never handed out.
    int id = 0;
    if (!isRoot) {
        id = m_nextId;
        m_nextId = m_nextId == INT_MAX ? 1 : m_nextId + 1;
    }
    Entry entry;
    entry.kind = node.kind;
    entry.hasSubmenu = isRoot || node.hasSubmenu;
    entry.clickable = !isRoot && isClickable(node);
    entry.shown = shownOf(node);
    entry.properties = isRoot ? rootProperties() : propertiesOf(node);
    entry.activate = std::move(node.activate);
    // Children past kMaxDepth are dropped: they get no id and their actions are not moved.
    if (depth < kMaxDepth) {
        for (MenuNode& child : node.children)
            entry.children.push_back(add(child, depth + 1, false));
    }
    // Inserted only after the recursion, since building the children inserts into the same map.
    // The id was taken before the children's, so a parent numbers below its children until the
    // counter wraps.
    m_entries[id] = std::move(entry);
    return id;
}

QList<int> MenuLayout::ids() const
{
    QList<int> result;
    result.reserve(qsizetype(m_entries.size()));
    for (const auto& [id, entry] : m_entries)
        result.append(id);
    // unordered_map keeps no order, so the ids are sorted ascending.
    std::sort(result.begin(), result.end());
    return result;
}

DBusMenuLayoutItem MenuLayout::layout(int parentId, int depth, const QStringList& names) const
{
    DBusMenuLayoutItem item;
    item.id = parentId;
    if (contains(parentId))
        fillLayout(parentId, depth, names, item);
    return item;
}

void MenuLayout::fillLayout(int id, int depth, const QStringList& names,
                            DBusMenuLayoutItem& out) const
{
    const Entry& entry = m_entries.at(id);
    out.id = id;
    out.properties = filtered(entry.properties, names);
    // A depth of 0 stops here. A negative depth stays -1 all the way down and lists every level,
    // while a positive depth counts down. Example: depth 1 gives the entry and its direct
    // children, without their children.
    if (depth == 0)
        return;
    for (int child : entry.children) {
        DBusMenuLayoutItem childItem;
        fillLayout(child, depth < 0 ? -1 : depth - 1, names, childItem);
        out.children.append(childItem);
    }
}

std::optional<QVariantMap> MenuLayout::properties(int id, const QStringList& names) const
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return std::nullopt;
    return filtered(it->second.properties, names);
}

std::function<void()> MenuLayout::activation(int id) const
{
    auto it = m_entries.find(id);
    // An id gone after a rebuild and an entry that cannot be clicked now both give an empty
    // function.
    if (it == m_entries.end() || !it->second.clickable)
        return {};
    return it->second.activate;
}

QVariantMap MenuLayout::filtered(const QVariantMap& properties, const QStringList& names)
{
    // No names means all properties; named properties absent from the map are skipped silently.
    if (names.isEmpty())
        return properties;
    QVariantMap result;
    for (const QString& name : names) {
        auto it = properties.find(name);
        if (it != properties.end())
            result.insert(name, it.value());
    }
    return result;
}
