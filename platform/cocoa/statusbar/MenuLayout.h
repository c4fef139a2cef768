#pragma once

#include "DBusMenuTypes.h"
#include "MenuNode.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// What one update of the published menu changed.
struct MenuLayoutChange {
    bool layoutChanged = false;   // new entries, or entries gone or moved: a new revision
    DBusMenuItemList updated;     // properties that got a new value
    DBusMenuItemKeysList removed; // properties that went back to their default
    bool isEmpty() const { return !layoutChanged && updated.isEmpty() && removed.isEmpty(); }
};

// The published menu with its dbusmenu ids and revision. An update with the same shape (the
// same kinds of entries at the same places) keeps every id and the revision and reports only
// changed properties; any other update gives every entry a new id, so a click that a panel sends
// for an entry that is gone reaches nothing. Id 0 is the root.
class MenuLayout {
public:
    MenuLayout();

    // Takes the tree over: each entry's action is moved into the layout, not copied.
    MenuLayoutChange update(MenuNode root);

    uint revision() const { return m_revision; }
    bool contains(int id) const { return m_entries.contains(id); }
    QList<int> ids() const;

    // The subtree under `parentId`, `depth` levels deep (-1: all), with the named properties
    // (none named: all). An unknown id gives an empty item of that id.
    DBusMenuLayoutItem layout(int parentId, int depth, const QStringList& names) const;
    std::optional<QVariantMap> properties(int id, const QStringList& names) const;
    // The action of an entry that can be clicked now; empty for anything else.
    std::function<void()> activation(int id) const;

    // The dbusmenu properties of an entry; properties at their default are left out.
    static QVariantMap propertiesOf(const MenuNode& node);

private:
    // What of a node its properties are made from, kept so that an update where it stayed the
    // same makes no properties to compare.
    struct Shown {
        QString label;
        QByteArray iconPng;
        int state = 0;
        bool enabled = true;
        bool visible = true;
        // Compared in place: a copy of the label for the comparison alone cost a reference count
        // up and down per entry every tick.
        bool matches(const MenuNode& node) const;
    };
    static Shown shownOf(const MenuNode& node);

    struct Entry {
        MenuNode::Kind kind = MenuNode::Kind::Standard;
        bool hasSubmenu = false;
        bool clickable = false;
        Shown shown;
        QVariantMap properties;
        std::vector<int> children;
        std::function<void()> activate;
    };

    bool sameShape(int id, const MenuNode& node, int depth) const;
    void refresh(int id, MenuNode& node, int depth, MenuLayoutChange& change);
    static void recordChange(int id, const QVariantMap& before, const QVariantMap& after,
                             MenuLayoutChange& change);
    int add(MenuNode& node, int depth, bool isRoot);
    void fillLayout(int id, int depth, const QStringList& names, DBusMenuLayoutItem& out) const;
    static QVariantMap filtered(const QVariantMap& properties, const QStringList& names);

    std::unordered_map<int, Entry> m_entries;
    uint m_revision = 1;
    int m_nextId = 1;
};
