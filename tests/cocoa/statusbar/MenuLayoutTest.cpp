/*
 * Checks MenuLayout, which turns a MenuNode tree into a published D-Bus menu with ids, properties
 * and a revision. It also checks DBusMenuExporter, which holds such a layout and answers the D-Bus
 * calls. Each update compares the new tree with the last one. The same shape keeps ids and
 * revision and reports only updated or removed properties. Another shape gets new ids and the next
 * revision. A click reaches an action only through activation, only for enabled, visible, standard
 * entries, and only after the event loop runs. Reads call the refresher first.
 */
#include "DBusMenuExporter.h"
#include "MenuLayout.h"
#include "TestApplication.h"
#include "TestMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using TestMenu::entry;
using TestMenu::separator;

// The shape of the program's status menu: volumes, a total line, fixed entries.
MenuNode statusMenu(const QString& volumeText, int* clicks = nullptr)
{
    MenuNode root;
    // Children 1, 3, 5 and 7 are the volume, total, Preferences and Quit entries, and the tests
    // below address them by these indexes.
    root.children = {separator(), entry(volumeText), separator(),
                     entry(QStringLiteral("Total Free Space 9.00 GB")), separator(),
                     entry(QStringLiteral("Preferences")), separator(),
                     entry(QStringLiteral("Quit"))};
    // Only the volume entry gets an action here, and it counts into the caller's counter.
    if (clicks)
        root.children[1].activate = [clicks] { ++*clicks; };
    return root;
}

QString labelOf(const DBusMenuLayoutItem& item)
{
    return item.properties.value(QStringLiteral("label")).toString();
}

} // namespace

TEST(MenuLayout, PublishesLabelsStatesAndSeparators)
{
    MenuLayout layout;
    MenuNode root = statusMenu(QStringLiteral("Disk_1 4.00 GB"));
    root.children[3].enabled = false;
    root.children[5].state = 1;
    // A first update into an empty layout counts as a layout change.
    EXPECT_TRUE(layout.update(root).layoutChanged);

    const DBusMenuLayoutItem published = layout.layout(0, -1, {});
    // The root has id 0 and shows its children as a submenu. Depth -1 returns the whole tree.
    EXPECT_EQ(published.properties.value("children-display").toString(), "submenu");
    ASSERT_EQ(published.children.size(), 8);
    EXPECT_EQ(published.children[0].properties.value("type").toString(), "separator");
    // Underscores are doubled so the label shows a literal '_' instead of marking a mnemonic.
    EXPECT_EQ(labelOf(published.children[1]), "Disk__1 4.00 GB") << "'_' is no mnemonic";
    // Enabled is published only when false, so an absent key means the default.
    EXPECT_FALSE(published.children[1].properties.contains("enabled"));
    EXPECT_EQ(published.children[3].properties.value("enabled"), QVariant(false));
    EXPECT_EQ(published.children[5].properties.value("toggle-type").toString(), "checkmark");
    EXPECT_EQ(published.children[5].properties.value("toggle-state").toInt(), 1);

    // Depth 0 leaves out the children. A property list keeps only those keys, so the separator,
    // which has no label, ends up with none.
    const DBusMenuLayoutItem shallow = layout.layout(0, 0, {});
    EXPECT_TRUE(shallow.children.isEmpty());
    const DBusMenuLayoutItem labelsOnly = layout.layout(0, 1, {QStringLiteral("label")});
    EXPECT_TRUE(labelsOnly.children[0].properties.isEmpty());
    EXPECT_EQ(labelsOnly.children[3].properties.keys(), QStringList{"label"});
    // An unknown id yields an empty item that carries the id instead of failing.
    const DBusMenuLayoutItem unknown = layout.layout(4711, -1, {});
    EXPECT_EQ(unknown.id, 4711);
    EXPECT_TRUE(unknown.properties.isEmpty() && unknown.children.isEmpty());
}

TEST(MenuLayout, AnIdenticalRebuildChangesNothing)
{
    MenuLayout layout;
    (void)layout.update(statusMenu(QStringLiteral("Disk 4.00 GB")));
    const uint revision = layout.revision();
    const QList<int> ids = layout.ids();
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(layout.update(statusMenu(QStringLiteral("Disk 4.00 GB"))).isEmpty());
    EXPECT_EQ(layout.revision(), revision);
    EXPECT_EQ(layout.ids(), ids);
}

TEST(MenuLayout, PropertyChangesKeepIdsAndRevision)
{
    MenuLayout layout;
    (void)layout.update(statusMenu(QStringLiteral("Disk 4.00 GB")));
    const uint revision = layout.revision();
    // The volume entry's id is kept here to check that a property change leaves it in place.
    const int volumeId = layout.layout(0, 1, {}).children[1].id;

    MenuNode changed = statusMenu(QStringLiteral("Disk 3.99 GB"));
    changed.children[7].enabled = false;
    const MenuLayoutChange change = layout.update(changed);
    EXPECT_FALSE(change.layoutChanged);
    EXPECT_EQ(layout.revision(), revision);
    // The volume's label and Quit's enabled=false are reported in menu order. The unchanged
    // entries between them are not reported.
    ASSERT_EQ(change.updated.size(), 2);
    EXPECT_EQ(change.updated[0].id, volumeId);
    EXPECT_EQ(change.updated[0].properties.value("label").toString(), "Disk 3.99 GB");
    EXPECT_EQ(change.updated[1].properties.value("enabled"), QVariant(false));
    EXPECT_TRUE(change.removed.isEmpty());

    const MenuLayoutChange back = layout.update(statusMenu(QStringLiteral("Disk 3.99 GB")));
    // Switching Quit back to enabled removes the key instead of publishing true, which matches how
    // the first layout published it.
    ASSERT_EQ(back.removed.size(), 1) << "enabled again: the property returns to its default";
    EXPECT_EQ(back.removed[0].properties, QStringList{"enabled"});
}

// Each field a property is made from, changed alone on an entry of an unchanged shape, is
// reported; and changed back, it is reported again.
TEST(MenuLayout, EachShownFieldChangedAloneIsReported)
{
    const std::pair<const char*, std::function<void(MenuNode&)>> cases[] = {
        {"label", [](MenuNode& n) { n.label = QStringLiteral("Disk 1.00 GB"); }},
        {"enabled", [](MenuNode& n) { n.enabled = false; }},
        {"visible", [](MenuNode& n) { n.visible = false; }},
        {"state", [](MenuNode& n) { n.state = 1; }},
        {"icon", [](MenuNode& n) { n.iconPng = QByteArray("\x89PNG", 4); }},
    };
    for (const auto& [field, change] : cases) {
        SCOPED_TRACE(field);
        MenuLayout layout;
        (void)layout.update(statusMenu(QStringLiteral("Disk 4.00 GB")));
        (void)layout.update(statusMenu(QStringLiteral("Disk 4.00 GB")));
        MenuNode changed = statusMenu(QStringLiteral("Disk 4.00 GB"));
        change(changed.children[1]);
        const MenuLayoutChange there = layout.update(changed);
        EXPECT_FALSE(there.layoutChanged);
        // Either list may carry the change, because a field set back to its default is reported as
        // a removed property.
        EXPECT_FALSE(there.updated.isEmpty() && there.removed.isEmpty());
        const MenuLayoutChange back = layout.update(statusMenu(QStringLiteral("Disk 4.00 GB")));
        EXPECT_FALSE(back.updated.isEmpty() && back.removed.isEmpty());
    }
}

TEST(MenuLayout, AnotherShapeGetsNewIdsAndRevision)
{
    MenuLayout layout;
    (void)layout.update(statusMenu(QStringLiteral("Disk 4.00 GB")));
    const uint revision = layout.revision();
    // The root keeps id 0 across shapes, so it is skipped below.
    const QList<int> before = layout.ids();

    MenuNode more = statusMenu(QStringLiteral("Disk 4.00 GB"));
    more.children.insert(more.children.begin() + 2, entry(QStringLiteral("Stick 1.00 GB")));
    EXPECT_TRUE(layout.update(more).layoutChanged);
    // A new shape raises the revision by exactly one.
    EXPECT_EQ(layout.revision(), revision + 1);
    for (int id : before) {
        if (id != 0) {
            EXPECT_FALSE(layout.contains(id)) << "an old id must reach nothing: " << id;
        }
    }

    // The number of children stays the same, but a separator in place of an entry still counts as
    // another shape.
    MenuNode separatorForItem = more;
    separatorForItem.children[1] = separator();
    EXPECT_TRUE(layout.update(separatorForItem).layoutChanged);
}

TEST(MenuLayout, OnlyEnabledVisibleStandardEntriesCanBeClicked)
{
    int clicks = 0;
    MenuNode root = statusMenu(QStringLiteral("Disk"), &clicks);
    // Every child gets an action, so only the layout's rules can make an entry unclickable.
    for (MenuNode& child : root.children)
        child.activate = [&clicks] { ++clicks; };
    root.children[3].enabled = false;
    root.children[5].visible = false;
    root.children[7].hasSubmenu = true;
    MenuLayout layout;
    (void)layout.update(root);
    const DBusMenuLayoutItem published = layout.layout(0, 1, {});
    const auto clickable = [&](int index) {
        return bool(layout.activation(published.children[index].id));
    };
    EXPECT_TRUE(clickable(1));
    EXPECT_FALSE(clickable(0)) << "separator";
    EXPECT_FALSE(clickable(3)) << "disabled";
    EXPECT_FALSE(clickable(5)) << "hidden";
    EXPECT_FALSE(clickable(7)) << "opens a submenu";
    EXPECT_FALSE(layout.activation(0)) << "the root";
    EXPECT_FALSE(layout.activation(99999)) << "unknown";
    // activation only looks an action up, and none of the calls above runs it.
    EXPECT_EQ(clicks, 0);
}

class DBusMenuExporterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication::ensure(); }
};

TEST_F(DBusMenuExporterTest, SignalsOnlyWhatChanged)
{
    DBusMenuExporter exporter;
    int layoutUpdates = 0;
    int propertyUpdates = 0;
    QObject::connect(&exporter, &DBusMenuExporter::LayoutUpdated, [&] { ++layoutUpdates; });
    QObject::connect(&exporter, &DBusMenuExporter::ItemsPropertiesUpdated,
                     [&] { ++propertyUpdates; });
    // Only the first of 100 identical menus emits LayoutUpdated, and the rest emit nothing.
    for (int i = 0; i < 100; ++i)
        exporter.setMenu(statusMenu(QStringLiteral("Disk 4.00 GB")));
    EXPECT_EQ(layoutUpdates, 1);
    EXPECT_EQ(propertyUpdates, 0);
    // A changed label emits one property update without a layout update.
    exporter.setMenu(statusMenu(QStringLiteral("Disk 3.00 GB")));
    EXPECT_EQ(layoutUpdates, 1);
    EXPECT_EQ(propertyUpdates, 1);
}

TEST_F(DBusMenuExporterTest, AClickRunsTheActionLaterAndOnce)
{
    DBusMenuExporter exporter;
    int clicks = 0;
    exporter.setMenu(statusMenu(QStringLiteral("Disk"), &clicks));
    const int volumeId = exporter.layout().layout(0, 1, {}).children[1].id;
    const int separatorId = exporter.layout().layout(0, 1, {}).children[0].id;

    // A click only queues the action, which runs once the event loop is given time.
    exporter.Event(volumeId, QStringLiteral("clicked"), QDBusVariant(0), 0);
    EXPECT_EQ(clicks, 0) << "never inside the D-Bus call";
    exporter.Event(volumeId, QStringLiteral("hovered"), QDBusVariant(0), 0);
    // A hover on an entry and a click on a separator queue nothing, so settling runs just the one
    // click.
    exporter.Event(separatorId, QStringLiteral("clicked"), QDBusVariant(0), 0);
    TestApplication::settle(50);
    EXPECT_EQ(clicks, 1);

    const DBusMenuIdList errors = exporter.EventGroup(
        {{volumeId, QStringLiteral("clicked"), QDBusVariant(0), 0},
         {4711, QStringLiteral("clicked"), QDBusVariant(0), 0}});
    // EventGroup returns the ids it could not deliver, here the unknown 4711, and still queues the
    // valid click.
    EXPECT_EQ(errors, DBusMenuIdList{4711});
    TestApplication::settle(50);
    EXPECT_EQ(clicks, 2);

    // AboutToShow answers false, meaning the menu needs no update before it is shown.
    EXPECT_FALSE(exporter.AboutToShow(0));
    DBusMenuIdList idErrors;
    // The known ids 0 and volumeId need no update. The unknown id -5 is listed as an error.
    EXPECT_TRUE(exporter.AboutToShowGroup({0, volumeId, -5}, idErrors).isEmpty());
    EXPECT_EQ(idErrors, DBusMenuIdList{-5});
}

TEST_F(DBusMenuExporterTest, AClickForAReplacedMenuReachesNothing)
{
    DBusMenuExporter exporter;
    int oldClicks = 0;
    exporter.setMenu(statusMenu(QStringLiteral("Disk"), &oldClicks));
    const int oldId = exporter.layout().layout(0, 1, {}).children[1].id;

    MenuNode other = statusMenu(QStringLiteral("Disk"));
    // Dropping the last entry changes the shape, so the old volume id no longer reaches its
    // action.
    other.children.pop_back();
    exporter.setMenu(other);
    exporter.Event(oldId, QStringLiteral("clicked"), QDBusVariant(0), 0);
    TestApplication::settle(50);
    EXPECT_EQ(oldClicks, 0);
}

TEST_F(DBusMenuExporterTest, ReadsBringTheMenuUpToDateFirst)
{
    DBusMenuExporter exporter;
    int refreshes = 0;
    // The refresher replaces the menu from inside a read, so GetLayout must call it before
    // building its reply.
    exporter.setRefresher([&] {
        ++refreshes;
        exporter.setMenu(statusMenu(QStringLiteral("Fresh")));
    });
    DBusMenuLayoutItem layout;
    exporter.GetLayout(0, -1, {}, layout);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(labelOf(layout.children[1]), "Fresh");
    EXPECT_EQ(exporter.GetProperty(layout.children[1].id, QStringLiteral("label"))
                  .variant()
                  .toString(),
              "Fresh");
    // An empty id list asks for every item: the root and its eight children make 9.
    EXPECT_EQ(exporter.GetGroupProperties({}, {QStringLiteral("label")}).size(), 9);
}
