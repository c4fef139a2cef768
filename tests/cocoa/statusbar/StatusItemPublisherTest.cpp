// Status items on a private session bus, read as a panel reads them.
#include "IconPixels.h"
#include "IconRenderer.h"
#include "PanelClient.h"
#include "PrivateSessionBus.h"
#include "RtfReader.h"
#include "StatusItemPublisher.h"
#include "StderrCapture.h"
#include "TestApplication.h"
#include "TestMenu.h"
#include "TestWatcher.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace cocoa;

namespace {

using TestMenu::entry;
using TestMenu::separator;

// The same red, green and blue as the rich title's colour table below; textProblems checks the
// icon's text pixels against it.
const QColor kWarning(200, 10, 20);

class StatusBusEnvironment : public ::testing::Environment {
public:
    // Runs once before any test: the private session bus starts first, then the application.
    void SetUp() override
    {
        ASSERT_TRUE(PrivateSessionBus::start());
        TestApplication::ensure();
    }
};

// gtest takes ownership of the environment; registering it during static initialisation puts it in
// place before the tests run.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new StatusBusEnvironment);

class StatusItemOnBus : public ::testing::Test {
protected:
    // Each test gets a fresh watcher; a failed start skips the test's body.
    void SetUp() override { ASSERT_TRUE(m_watcher.start()); }

    // Passes once the watcher has counted at least count registrations of this item's bus name;
    // more are fine.
    bool waitForRegistration(const StatusItemPublisher& item, int count = 1)
    {
        return TestApplication::waitUntil(
            [&] { return m_watcher.registrations(item.serviceName()) >= count; });
    }

    // The watcher items register with, and a client that reads items' properties and counts their
    // signals as a panel would.
    TestWatcher m_watcher;
    PanelClient m_panel;
};

} // namespace

TEST_F(StatusItemOnBus, RegistersAndShowsItsTitle)
{
    StatusItemPublisher item;
    item.setTitle(AttributedText::plain(u"12.34 GB"));
    // Owning a bus name happens at once; registering with the watcher comes later and is awaited
    // below.
    ASSERT_TRUE(item.isOnBus());
    // The name is org.kde.StatusNotifierItem-<pid>-<number>, so two items of one process never
    // share it.
    const QRegularExpression name(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-\\d+$")
                                      .arg(getpid()));
    EXPECT_TRUE(name.match(item.serviceName()).hasMatch()) << item.serviceName().toStdString();
    ASSERT_TRUE(waitForRegistration(item));

    const QString service = item.serviceName();
    EXPECT_EQ(m_panel.text(service, "Title"), "12.34 GB");
    EXPECT_EQ(m_panel.text(service, "XAyatanaLabel"), "12.34 GB");
    EXPECT_EQ(m_panel.text(service, "Category"), "ApplicationStatus");
    EXPECT_EQ(m_panel.text(service, "Status"), "Active");
    EXPECT_FALSE(m_panel.text(service, "Id").isEmpty());
    // /NO_DBUSMENU is the path for an item that has no menu.
    EXPECT_EQ(m_panel.menuPath(service), "/NO_DBUSMENU");
    const auto toolTip = m_panel.toolTip(service);
    ASSERT_TRUE(toolTip);
    EXPECT_EQ(toolTip->title, "12.34 GB");
    const auto icon = m_panel.iconPixmap(service);
    ASSERT_TRUE(icon);
    // One pixmap per renderer size, in the same order as kSizes.
    ASSERT_EQ(icon->size(), qsizetype(IconRenderer::kSizes.size()));
    for (qsizetype i = 0; i < icon->size(); ++i) {
        const IconPixmap& pixmap = icon->at(i);
        EXPECT_EQ(pixmap.width, IconRenderer::kSizes[size_t(i)]);
        EXPECT_EQ(pixmap.height, pixmap.width) << "hosts drop or squeeze pixmaps that are not square";
        // Four bytes per pixel with no row padding: a 22-pixel icon takes 22 × 22 × 4 = 1936
        // bytes.
        EXPECT_EQ(pixmap.bytes.size(), pixmap.width * pixmap.height * 4);
    }
}

TEST_F(StatusItemOnBus, TheRichTitlesColourShowsInTheIconPixmap)
{
    // A title as Cocoa stores it in RTF, with carriage returns as line ends; its one colour entry
    // has kWarning's red, green and blue, and the text uses it.
    const RtfResult title = RtfReader().read(
        "{\\rtf1\\mac\\ansicpg10000\\cocoartf102\r{\\fonttbl\\f0\\fnil\\fcharset77 Sans;}\r"
        "{\\colortbl;\\red200\\green10\\blue20;}\r\\pard\\ql\\qnatural\r\r\\f0\\fs28\\cf1 3.21 GB}");
    ASSERT_TRUE(title.ok());
    StatusItemPublisher item;
    item.setTitle(title.text);
    ASSERT_TRUE(waitForRegistration(item));
    const auto icon = m_panel.iconPixmap(item.serviceName());
    ASSERT_TRUE(icon);
    // An empty string means nothing was wrong with the warning-coloured text in any pixmap.
    EXPECT_EQ(IconPixels::textProblems(*icon, kWarning), "");
    // The label keeps only the plain text, without the colour.
    EXPECT_EQ(m_panel.text(item.serviceName(), "XAyatanaLabel"), "3.21 GB");
}

TEST_F(StatusItemOnBus, SignalsGoOutOnlyWhenWhatThePanelShowsChanged)
{
    StatusItemPublisher item;
    item.setTitle(AttributedText::plain(u"1.00 GB"));
    ASSERT_TRUE(waitForRegistration(item));
    // Watching starts after registration and then settles, so signals from start-up are not
    // counted.
    m_panel.watch(item.serviceName());
    TestApplication::settle(100);

    // Twenty equal titles and clearing a tooltip that is already empty must send nothing.
    for (int i = 0; i < 20; ++i)
        item.setTitle(AttributedText::plain(u"1.00 GB"));
    item.setToolTip(QString());
    TestApplication::settle();
    EXPECT_EQ(m_panel.signalCount("NewTitle"), 0);
    EXPECT_EQ(m_panel.signalCount("NewIcon"), 0);
    EXPECT_EQ(m_panel.signalCount("NewToolTip"), 0);

    item.setTitle(AttributedText::plain(u"0.99 GB"));
    // The icon signal is awaited first; the settle after it gives the other signals time to
    // arrive.
    ASSERT_TRUE(TestApplication::waitUntil([&] { return m_panel.signalCount("NewIcon") == 1; }));
    TestApplication::settle();
    // One new title changes the title, the icon, the tooltip and the label, and each signal goes
    // out exactly once.
    EXPECT_EQ(m_panel.signalCount("NewTitle"), 1);
    EXPECT_EQ(m_panel.signalCount("NewToolTip"), 1);
    EXPECT_EQ(m_panel.signalCount("XAyatanaNewLabel"), 1);
    EXPECT_EQ(m_panel.lastArguments("XAyatanaNewLabel").value(0).toString(), "0.99 GB");

    // The first call changes the tooltip's title away from the item's title, so one signal goes
    // out; the identical second call sends none, which takes the count from 1 to 2 only.
    item.setToolTip(QStringLiteral("Free space"));
    item.setToolTip(QStringLiteral("Free space"));
    TestApplication::settle();
    EXPECT_EQ(m_panel.signalCount("NewToolTip"), 2);
    EXPECT_EQ(m_panel.toolTip(item.serviceName())->title, "Free space");
}

TEST_F(StatusItemOnBus, TheMenuShowsLabelsAndStatesAndAnIdenticalRebuildCostsNothing)
{
    int preferences = 0;
    // Builds a new but equal tree on each call; only the first entry's label can differ.
    const auto menu = [&](const QString& volume) {
        MenuNode root;
        root.children = {separator(), entry(volume, true), separator(),
                         entry(QStringLiteral("Total Free Space 8.00 GB"), false), separator(),
                         entry(QStringLiteral("Preferences"), true, [&] { ++preferences; })};
        return root;
    };
    StatusItemPublisher item;
    const MenuNode first = menu(QStringLiteral("Disk 8.00 GB"));
    item.setMenu(first);
    ASSERT_TRUE(waitForRegistration(item));
    const QString service = item.serviceName();
    // value_or(false) makes a missing property fail the check.
    EXPECT_TRUE(m_panel.property(service, "ItemIsMenu").value_or(false).toBool());

    const auto layout = m_panel.layout(service);
    ASSERT_TRUE(layout);
    // Six children, with separators at 0, 2 and 4.
    ASSERT_EQ(layout->root.children.size(), 6);
    EXPECT_EQ(layout->root.children[0].properties.value("type").toString(), "separator");
    EXPECT_EQ(layout->root.children[1].properties.value("label").toString(), "Disk 8.00 GB");
    // A disabled entry carries enabled set to false; an enabled one leaves the property out,
    // dbusmenu's default being true.
    EXPECT_EQ(layout->root.children[3].properties.value("enabled"), QVariant(false));
    EXPECT_FALSE(layout->root.children[5].properties.contains("enabled"));
    // AboutToShow on the root answers false: the panel needs to fetch nothing new.
    EXPECT_EQ(m_panel.aboutToShow(service, 0), std::optional<bool>(false));

    m_panel.watch(service);
    TestApplication::settle(100);
    // A hundred trees equal to the first: no signal goes out, and the revision stays the same.
    for (int i = 0; i < 100; ++i) {
        const MenuNode same = menu(QStringLiteral("Disk 8.00 GB"));
        item.setMenu(same);
    }
    TestApplication::settle();
    EXPECT_EQ(m_panel.signalCount("LayoutUpdated"), 0);
    EXPECT_EQ(m_panel.signalCount("ItemsPropertiesUpdated"), 0);
    EXPECT_EQ(m_panel.layout(service)->revision, layout->revision);

    // Only one label changes, so one properties signal goes out, the layout stays, and the entry
    // keeps its id.
    const MenuNode fuller = menu(QStringLiteral("Disk 7.99 GB"));
    item.setMenu(fuller);
    ASSERT_TRUE(TestApplication::waitUntil(
        [&] { return m_panel.signalCount("ItemsPropertiesUpdated") == 1; }));
    TestApplication::settle();
    EXPECT_EQ(m_panel.signalCount("LayoutUpdated"), 0);
    EXPECT_EQ(findMenuEntry(m_panel.layout(service)->root, "Disk 7.99 GB"),
              layout->root.children[1].id);
}

TEST_F(StatusItemOnBus, AClickPerformsTheEntrysActionOnce)
{
    int preferences = 0;
    int total = 0;
    MenuNode root;
    root.children = {separator(), entry(QStringLiteral("Total"), true, [&] { ++total; }),
                     entry(QStringLiteral("Preferences"), true, [&] { ++preferences; })};
    // Disabled after it was made with an action, so that action must never run.
    root.children[1].enabled = false;
    StatusItemPublisher item;
    item.setMenu(root);
    ASSERT_TRUE(waitForRegistration(item));
    const QString service = item.serviceName();
    const auto layout = m_panel.layout(service);
    ASSERT_TRUE(layout);

    // Each event is accepted on the bus, even for a separator or an unknown id; only the enabled
    // Preferences entry acts.
    EXPECT_TRUE(m_panel.sendEvent(service, findMenuEntry(layout->root, "Preferences")));
    EXPECT_TRUE(m_panel.sendEvent(service, layout->root.children[0].id)) << "a separator";
    EXPECT_TRUE(m_panel.sendEvent(service, findMenuEntry(layout->root, "Total")));
    EXPECT_TRUE(m_panel.sendEvent(service, 123456)) << "an unknown id";
    TestApplication::settle();
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(total, 0) << "disabled";
}

TEST_F(StatusItemOnBus, ActivationsReachOnlyTheClickedItem)
{
    int firstPrimary = 0, firstSecondary = 0, secondPrimary = 0;
    StatusItemPublisher first;
    StatusItemPublisher second;
    first.setActions([&] { ++firstPrimary; }, [&] { ++firstSecondary; });
    // The second item gets an empty secondary action.
    second.setActions([&] { ++secondPrimary; }, {});
    ASSERT_TRUE(waitForRegistration(first));
    ASSERT_TRUE(waitForRegistration(second));
    EXPECT_NE(first.serviceName(), second.serviceName());

    EXPECT_TRUE(m_panel.activate(first.serviceName()));
    // The true argument reaches the secondary action, as firstSecondary's count below shows.
    EXPECT_TRUE(m_panel.activate(first.serviceName(), true));
    TestApplication::settle();
    EXPECT_EQ(firstPrimary, 1);
    EXPECT_EQ(firstSecondary, 1);
    EXPECT_EQ(secondPrimary, 0);

    second.setEnabled(false);
    // The call is still answered; only the action is held back.
    EXPECT_TRUE(m_panel.activate(second.serviceName()));
    TestApplication::settle();
    EXPECT_EQ(secondPrimary, 0) << "a disabled item sends no action";
}

TEST_F(StatusItemOnBus, AnItemLeavesThePanelWhenItGoes)
{
    QString service;
    {
        // Leaving the block destroys the item, and its name has to leave the watcher's list.
        StatusItemPublisher item;
        service = item.serviceName();
        ASSERT_TRUE(waitForRegistration(item));
        EXPECT_TRUE(m_watcher.registeredItems().contains(service));
    }
    EXPECT_TRUE(TestApplication::waitUntil(
        [&] { return !m_watcher.registeredItems().contains(service); }));
}

TEST(StatusItemWithoutWatcher, SaysOnceWhyNothingShowsAndRegistersWhenAWatcherComes)
{
    // Made but not started, so at first no watcher is on the bus.
    TestWatcher watcher;
    StderrCapture capture;
    StatusItemPublisher first;
    StatusItemPublisher second;
    first.setTitle(AttributedText::plain(u"5.00 GB"));
    // Half a second gives retries time to print again, which would fail the once-only checks.
    TestApplication::settle(500);
    const std::string said = capture.text();
    EXPECT_EQ(countLines(said, "StatusNotifierWatcher"), 1) << said;
    EXPECT_EQ(countLines(said, "\n"), 0);

    // Starting the watcher late still brings a registration of each item.
    ASSERT_TRUE(watcher.start());
    EXPECT_TRUE(TestApplication::waitUntil([&] {
        return watcher.registrations(first.serviceName()) == 1 &&
               watcher.registrations(second.serviceName()) == 1;
    }));
    PanelClient panel;
    // A title set before any registration is there when the panel reads it.
    EXPECT_EQ(panel.text(first.serviceName(), "Title"), "5.00 GB");

    // After the first watcher stops, a new one has to receive a registration from the item again.
    watcher.stop();
    TestWatcher another;
    ASSERT_TRUE(another.start());
    EXPECT_TRUE(TestApplication::waitUntil(
        [&] { return another.registrations(first.serviceName()) == 1; }))
        << "registers again whenever a watcher appears";
}

TEST_F(StatusItemOnBus, AnItemWithoutAMenuSaysSo)
{
    StatusItemPublisher item;
    item.setTitle(AttributedText::plain(u"Uptime 3d 4h"));
    ASSERT_TRUE(waitForRegistration(item));
    const QString service = item.serviceName();
    // value_or(true) makes a missing property fail the check instead of passing it.
    EXPECT_FALSE(m_panel.property(service, "ItemIsMenu").value_or(true).toBool());
    EXPECT_EQ(m_panel.menuPath(service), "/NO_DBUSMENU") << "the path hosts take for no menu";
    // A host that reads it all the same gets an answer (a missing object makes Xfce's tray
    // ask again without end), and nothing in it.
    const auto nothing = m_panel.layout(service);
    // An answer with no children, instead of no answer at all.
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->root.children.isEmpty());
    EXPECT_EQ(m_panel.toolTip(service)->title, "Uptime 3d 4h");

    MenuNode root;
    root.children = {entry(QStringLiteral("Quit"), true)};
    item.setMenu(root);
    // Setting a menu changes the path and the property at once, without a wait; nullopt changes
    // the path back.
    EXPECT_TRUE(m_panel.property(service, "ItemIsMenu").value_or(false).toBool());
    EXPECT_EQ(m_panel.menuPath(service), "/MenuBar");
    item.setMenu(std::nullopt);
    EXPECT_EQ(m_panel.menuPath(service), "/NO_DBUSMENU");
}

TEST_F(StatusItemOnBus, AnItemMadeAgainKeepsItsId)
{
    // An id is the application's name and the item's number: 1 for the first item made, 2 for the
    // second.
    const QString program = QCoreApplication::applicationName();
    auto first = std::make_unique<StatusItemPublisher>();
    StatusItemPublisher second;
    ASSERT_TRUE(waitForRegistration(*first));
    ASSERT_TRUE(waitForRegistration(second));
    EXPECT_EQ(m_panel.text(first->serviceName(), "Id"), program + "-1");
    EXPECT_EQ(m_panel.text(second.serviceName(), "Id"), program + "-2");

    // As the uptime item every half hour: the old item leaves, then the new one comes.
    const QString firstName = first->serviceName();
    // The old item goes first, so its number 1 is free and the new item takes it, while its bus
    // name is a new one.
    first.reset();
    StatusItemPublisher again;
    ASSERT_TRUE(waitForRegistration(again));
    EXPECT_NE(again.serviceName(), firstName) << "a bus name of its own";
    EXPECT_EQ(m_panel.text(again.serviceName(), "Id"), program + "-1");
    EXPECT_EQ(m_panel.text(second.serviceName(), "Id"), program + "-2");
}

namespace {

// The item's own menu is found as the application's active popup; null when no popup is open or it
// is not a QMenu.
QMenu* shownMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// First action whose text matches exactly, or null.
QAction* actionNamed(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

TEST_F(StatusItemOnBus, AHostThatDrawsNoMenuGetsTheItemsOwnAndAChoiceActsOnce)
{
    int preferences = 0;
    int clicks = 0;
    MenuNode root;
    root.children = {entry(QStringLiteral("Disk_1 8.00 GB"), true), separator(),
                     entry(QStringLiteral("Total Free Space"), false),
                     entry(QStringLiteral("Preferences"), true, [&] { ++preferences; })};
    StatusItemPublisher item;
    item.setActions([&] { ++clicks; }, {});
    item.setMenu(root);
    ASSERT_TRUE(waitForRegistration(item));
    const QString service = item.serviceName();

    struct Case {
        const char* how;
        std::function<bool()> ask;
        QPoint at;
    };
    // A ContextMenu call opens the menu at the coordinates it passes; Activate, which gives no
    // point, opens it at (10, 10).
    const Case cases[] = {
        {"ContextMenu", [&] { return m_panel.contextMenu(service, 40, 5); }, {40, 5}},
        {"Activate on an item that is a menu", [&] { return m_panel.activate(service); }, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const int before = preferences;
        ASSERT_TRUE(c.ask());
        ASSERT_TRUE(TestApplication::waitUntil([] { return shownMenu() != nullptr; }));
        QMenu* menu = shownMenu();
        EXPECT_EQ(menu->pos(), c.at);
        ASSERT_EQ(menu->actions().size(), 4);
        EXPECT_TRUE(menu->actions()[1]->isSeparator());
        EXPECT_NE(actionNamed(menu, QStringLiteral("Disk_1 8.00 GB")), nullptr);
        EXPECT_FALSE(actionNamed(menu, QStringLiteral("Total Free Space"))->isEnabled());
        QAction* choice = actionNamed(menu, QStringLiteral("Preferences"));
        ASSERT_NE(choice, nullptr);
        choice->trigger();
        EXPECT_EQ(preferences, before) << "later, on the main loop";
        // Closing and then settling lets the choice run; the count rises by exactly one.
        menu->close();
        TestApplication::settle();
        EXPECT_EQ(preferences, before + 1);
    }
    EXPECT_EQ(clicks, 0) << "an item that is a menu shows it instead of acting";

    // Disabled, the item still answers the call but opens no menu.
    item.setEnabled(false);
    ASSERT_TRUE(m_panel.contextMenu(service, 40, 5));
    TestApplication::settle();
    EXPECT_EQ(shownMenu(), nullptr) << "a disabled item shows nothing";
}

TEST_F(StatusItemOnBus, ASecondClickOnTheItemClosesItsMenu)
{
    MenuNode root;
    root.children = {entry(QStringLiteral("Quit"), true)};
    StatusItemPublisher item;
    item.setMenu(root);
    ASSERT_TRUE(waitForRegistration(item));
    const QString service = item.serviceName();

    struct Case {
        const char* how;
        std::function<bool()> click;
    };
    const Case cases[] = {
        {"ContextMenu", [&] { return m_panel.contextMenu(service, 40, 5); }},
        {"Activate", [&] { return m_panel.activate(service); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The same request while the menu is open closes it, for ContextMenu and for Activate
        // alike.
        ASSERT_TRUE(c.click());
        ASSERT_TRUE(TestApplication::waitUntil([] { return shownMenu() != nullptr; }));
        ASSERT_TRUE(c.click());
        EXPECT_TRUE(TestApplication::waitUntil([] { return shownMenu() == nullptr; }));
    }
    // Closed, a click opens it again.
    ASSERT_TRUE(m_panel.contextMenu(service, 40, 5));
    EXPECT_TRUE(TestApplication::waitUntil([] { return shownMenu() != nullptr; }));
    // Closed so no popup is left open for the next test.
    shownMenu()->close();
}
