// NSStatusBar, NSStatusItem, NSMenu and NSMenuItem on a private session bus, read as a panel
// reads them.
#include "CocoaTestKit.h"
#include "IconRenderer.h"
#include "PanelClient.h"
#include "PrivateSessionBus.h"
#include "StderrCapture.h"
#include "TestApplication.h"
#include "TestWatcher.h"

#include <QAbstractEventDispatcher>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace kit;

extern "C" BOOL NSApplicationLoad(void);

namespace {

// Starts the private session bus, the application and AppKit once for the whole binary, before any
// fixture's SetUp, so each test's watcher and panel talk on that bus.
class BusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(PrivateSessionBus::start());
        TestApplication::ensure();
        ASSERT_TRUE(NSApplicationLoad());
    }
};

// Registering during static initialization puts the environment in place before the tests run;
// gtest owns and deletes it.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new BusEnvironment);

// Records the actions it receives: the senders, in order.
std::vector<id> s_senders;

void fire(id, SEL, id sender)
{
    // The implementation of fire: on the test target class; every action delivered to the target
    // lands here, and each fixture SetUp clears the list.
    s_senders.push_back(sender);
}

id target()
{
    // One target for the whole process: the class is registered on the first call only, since a
    // second class pair with the same name would fail, and the instance is never released.
    static id instance = [] {
        Class c = objc_allocateClassPair(reinterpret_cast<Class>(cls("NSObject")),
                                         "CocoaTestTarget", 0);
        class_addMethod(c, sel_registerName("fire:"),
                        reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(fire)), "v@:@");
        objc_registerClassPair(c);
        return msg(msg(reinterpret_cast<id>(c), "alloc"), "init");
    }();
    return instance;
}

id bar()
{
    return msg(cls("NSStatusBar"), "systemStatusBar");
}

id menuItem(const char* title, bool enabled = true)
{
    // Autoreleased, so the item lives until the enclosing pool goes unless a menu keeps it; its
    // action is fire: on the shared target.
    const id item = objc_autorelease(msg(msg(cls("NSMenuItem"), "alloc"),
                                         "initWithTitle:action:keyEquivalent:", string(title),
                                         sel_registerName("fire:"), string("")));
    msg<void>(item, "setTarget:", target());
    msg<void>(item, "setEnabled:", BOOL(enabled));
    return item;
}

// The shape of the program's status menu, built from scratch as every tick does.
id statusMenu(const QString& volume)
{
    // Autoenabling is off, so each item's setEnabled: value stands as set; the disabled free-space
    // entry depends on it.
    const id menu = objc_autorelease(msg(msg(cls("NSMenu"), "alloc"), "initWithTitle:", string("?")));
    msg<void>(menu, "setAutoenablesItems:", NO);
    // The menu has five entries at indices 0 to 4: separator, volume, separator, disabled free
    // space, Quit; the tests below address them by these indices.
    msg<void>(menu, "addItem:", msg(cls("NSMenuItem"), "separatorItem"));
    msg<void>(menu, "addItem:", menuItem(volume.toUtf8().constData()));
    msg<void>(menu, "addItem:", msg(cls("NSMenuItem"), "separatorItem"));
    msg<void>(menu, "addItem:", menuItem("Total Free Space 9.00 GB", false));
    msg<void>(menu, "addItem:", menuItem("Quit"));
    return menu;
}

class CocoaStatusBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The watcher starts ahead of any status item the test creates, and s_senders is cleared
        // so each test counts only its own actions.
        ASSERT_TRUE(m_watcher.start());
        m_pool = msg(msg(cls("NSAutoreleasePool"), "alloc"), "init");
        s_senders.clear();
    }
    void TearDown() override
    {
        // Items made with newItem leave the bar before the pool is released, so no test leaves a
        // registered item behind for the next.
        for (id item : m_items)
            msg<void>(bar(), "removeStatusItem:", item);
        msg<void>(m_pool, "release");
    }

    id newItem(double length = -1.0)
    {
        // The default length -1.0 is the variable length the first test checks; each item is
        // recorded for TearDown to remove.
        const id item = msg(bar(), "statusItemWithLength:", length);
        m_items.push_back(item);
        return item;
    }

    // The bus name of the count-th item that registered (registration order may differ from
    // creation order).
    QString registeredName(int count)
    {
        // Waits for at least count registrations, then reads the list again; with fewer, the name
        // is empty, which callers assert against. Example: count 2 with one registration gives an
        // empty string.
        TestApplication::waitUntil([&] { return m_watcher.registeredItems().size() >= count; });
        const QStringList items = m_watcher.registeredItems();
        return items.size() >= count ? items.at(count - 1) : QString();
    }

    TestWatcher m_watcher;
    PanelClient m_panel;
    std::vector<id> m_items;
    id m_pool = nil;
};

} // namespace

TEST_F(CocoaStatusBar, AnItemShowsItsTitleAndItsWindowSitsInTheFourthWord)
{
    // A fresh item has the variable length -1.0; its title must reach the panel both as
    // XAyatanaLabel and as Title.
    const id item = newItem();
    EXPECT_EQ(msg<double>(item, "length"), -1.0);
    msg<void>(item, "setTitle:", string("12.34 GB"));
    EXPECT_EQ(text(msg(item, "title")), "12.34 GB");
    const QString service = registeredName(1);
    ASSERT_FALSE(service.isEmpty());
    EXPECT_EQ(m_panel.text(service, "XAyatanaLabel"), "12.34 GB");
    EXPECT_EQ(m_panel.text(service, "Title"), "12.34 GB");

    // Reads the fourth pointer-sized word of the status item object as its window, so this depends
    // on the object's field layout.
    const id window = reinterpret_cast<id*>(item)[3];
    ASSERT_NE(window, nil);
    const Frame shown = frameOf(window);
    EXPECT_EQ(shown.height, 22.0);
    EXPECT_GT(shown.width, 0.0) << "a variable-length item is as wide as what it shows";
    // Fractional values such as 1023.75 and 40.5 must come back exactly, so the frame is kept
    // without rounding to whole pixels.
    msg<void>(window, "setFrame:display:", Frame{1023.75, 0, 40.5, 22}, YES);
    const Frame moved = frameOf(window);
    EXPECT_EQ(moved.x, 1023.75);
    EXPECT_EQ(moved.width, 40.5);

    // A fixed length of 30 overrides the title-based width and resizes the same window.
    msg<void>(item, "setLength:", 30.0);
    EXPECT_EQ(msg<double>(item, "length"), 30.0);
    EXPECT_EQ(frameOf(window).width, 30.0);
}

// The count of pixels of the item's first icon in the red of redTitle() below.
int redPixels(PanelClient& panel, const QString& service)
{
    const auto icon = panel.iconPixmap(service);
    // Returns -1 when the panel gives no icon or an empty list, so a missing icon is never taken
    // for a count of zero.
    if (!icon || icon->isEmpty())
        return -1;
    const QImage image = imageOf(icon->first());
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // A pixel counts when nearly opaque and close to RGB 200, 10, 20, the colour table
            // entry of redTitle. Example: 195, 12, 30 at alpha 255 counts; 188, 10, 20 does not,
            // since |188-200| is 12, not under 12.
            red += p.alpha() > 200 && std::abs(p.red() - 200) < 12 && p.green() < 25 && p.blue() < 35;
        }
    }
    return red;
}

id redTitle(const char* rtfText)
{
    // The RTF declares one font and a colour table whose entry 1 is red 200, green 10, blue 20;
    // cf1 selects it and fs28 sets 14 points, RTF sizes being half-points. rtfText is appended
    // raw, so it must itself be valid RTF text.
    return objc_autorelease(msg(
        msg(cls("NSAttributedString"), "alloc"), "initWithRTF:documentAttributes:",
        data(QByteArray("{\\rtf1\\mac\\ansicpg10000{\\fonttbl\\f0\\fnil\\fcharset77 Sans;}"
                        "{\\colortbl;\\red200\\green10\\blue20;}\\f0\\fs28\\cf1 ") +
             rtfText + "}"),
        static_cast<id*>(nullptr)));
}

TEST_F(CocoaStatusBar, TheAttributedTitlesColourShowsInTheIconPixmap)
{
    const id item = newItem();
    const id title = redTitle("0.50 GB");
    ASSERT_NE(title, nil);
    msg<void>(item, "setAttributedTitle:", title);
    EXPECT_EQ(text(msg(item, "title")), "0.50 GB");
    const QString service = registeredName(1);
    // More than 10 red pixels shows that the attributed colour was drawn into the first pixmap.
    EXPECT_GT(redPixels(m_panel, service), 10);

    msg<void>(item, "setAttributedTitle:", nil);
    EXPECT_EQ(msg(item, "title"), nil) << "nil clears the title";
}

// Every tick sets the title; the plug-in gives an unchanged one as the very same string.
TEST_F(CocoaStatusBar, TheSameTitleStringAgainChangesNothingUnlessAnAttributedTitleCameBetween)
{
    const id item = newItem();
    // plain is one string object reused below, so the item sees the very same pointer again.
    const id plain = string("0.50 GB");
    msg<void>(item, "setTitle:", plain);
    const QString service = registeredName(1);
    m_panel.watch(service);
    TestApplication::settle(100);
    // Zero red pixels is the baseline: the plain title renders without the attributed colour.
    EXPECT_EQ(redPixels(m_panel, service), 0);

    // Equal text in a new string object, then the same object twice, must send neither NewTitle
    // nor NewIcon to the watching panel.
    msg<void>(item, "setTitle:", string("0.50 GB"));
    msg<void>(item, "setTitle:", plain);
    msg<void>(item, "setTitle:", plain);
    TestApplication::settle(100);
    EXPECT_EQ(m_panel.signalCount("NewTitle"), 0);
    EXPECT_EQ(m_panel.signalCount("NewIcon"), 0);

    // An attributed title between two identical plain ones must not let the later plain one be
    // skipped as unchanged: the red icon has to give way to the plain one.
    msg<void>(item, "setAttributedTitle:", redTitle("0.50 GB"));
    EXPECT_GT(redPixels(m_panel, service), 10);
    msg<void>(item, "setTitle:", plain);
    EXPECT_EQ(redPixels(m_panel, service), 0) << "the plain title is back, not the red one";
    EXPECT_EQ(text(msg(item, "title")), "0.50 GB");
}

TEST_F(CocoaStatusBar, AnImageFromABitmapShowsInTheIconPixmap)
{
    using Init = id (*)(id, SEL, unsigned char**, intptr_t, intptr_t, intptr_t, intptr_t, BOOL,
                        BOOL, id, intptr_t, intptr_t);
    // 14 by 14 RGBA, 56 bytes per row and 32 bits per pixel, with a null planes pointer so the rep
    // owns its pixels.
    const id rep = objc_autorelease(reinterpret_cast<Init>(objc_msgSend)(
        msg(cls("NSBitmapImageRep"), "alloc"),
        sel_registerName("initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:"
                         "samplesPerPixel:hasAlpha:isPlanar:colorSpaceName:bytesPerRow:"
                         "bitsPerPixel:"),
        nullptr, 14, 14, 8, 4, YES, NO, string("NSCalibratedRGBColorSpace"), 56, 32));
    ASSERT_NE(rep, nil);
    auto* pixels = msg<unsigned char*>(rep, "bitmapData");
    // Each pixel's four bytes are R, G, B, A, set to 0, 0, 255, 255: opaque blue, the colour
    // expected at the centre of every pixmap below.
    for (int i = 0; i < 14 * 14; ++i) {
        pixels[i * 4 + 0] = 0;
        pixels[i * 4 + 1] = 0;
        pixels[i * 4 + 2] = 255;
        pixels[i * 4 + 3] = 255;
    }
    struct Size {
        double width, height;
    };
    const id image =
        objc_autorelease(msg(msg(cls("NSImage"), "alloc"), "initWithSize:", Size{14, 14}));
    msg<void>(image, "addRepresentation:", rep);

    const id item = newItem();
    msg<void>(item, "setImage:", image);
    const QString service = registeredName(1);
    const auto icon = m_panel.iconPixmap(service);
    // The panel must get one pixmap per size in IconRenderer::kSizes.
    ASSERT_TRUE(icon && icon->size() == qsizetype(IconRenderer::kSizes.size()));
    for (const IconPixmap& pixmap : *icon) {
        // No title: the picture is the icon, centred in every square.
        EXPECT_EQ(pixmap.height, pixmap.width);
        EXPECT_EQ(imageOf(pixmap).pixelColor(pixmap.width / 2, pixmap.width / 2), QColor(0, 0, 255));
    }
}

TEST_F(CocoaStatusBar, TheMenuShowsItsItemsAndAClickSendsTheItemsActionOnce)
{
    const id item = newItem();
    msg<void>(item, "setMenu:", statusMenu("Disk 4.00 GB"));
    const QString service = registeredName(1);
    const auto layout = m_panel.layout(service);
    ASSERT_TRUE(layout);
    // Five children mirror statusMenu's five entries; the disabled one carries enabled false,
    // while the enabled Quit entry leaves the property out.
    ASSERT_EQ(layout->root.children.size(), 5);
    EXPECT_EQ(layout->root.children[0].properties.value("type").toString(), "separator");
    EXPECT_EQ(layout->root.children[1].properties.value("label").toString(), "Disk 4.00 GB");
    EXPECT_EQ(layout->root.children[3].properties.value("enabled"), QVariant(false));
    EXPECT_FALSE(layout->root.children[4].properties.contains("enabled"));

    const id menu = msg(item, "menu");
    // Clicks go to Quit, to the first separator and to the disabled entry; only Quit may send an
    // action, so exactly one sender is recorded, the NSMenuItem at index 4.
    EXPECT_TRUE(m_panel.sendEvent(service, findMenuEntry(layout->root, "Quit")));
    EXPECT_TRUE(m_panel.sendEvent(service, layout->root.children[0].id));
    EXPECT_TRUE(m_panel.sendEvent(service, findMenuEntry(layout->root, "Total Free Space 9.00 GB")));
    TestApplication::settle();
    ASSERT_EQ(s_senders.size(), 1u);
    EXPECT_EQ(s_senders[0], msg(menu, "itemAtIndex:", intptr_t(4))) << "the sender is the item";
}

TEST_F(CocoaStatusBar, RebuildingAnIdenticalMenuEveryTickCostsTheBusNothing)
{
    const id item = newItem();
    msg<void>(item, "setMenu:", statusMenu("Disk 4.00 GB"));
    const QString service = registeredName(1);
    const auto first = m_panel.layout(service);
    ASSERT_TRUE(first);
    m_panel.watch(service);
    TestApplication::settle(100);

    for (int tick = 0; tick < 100; ++tick) {
        // Each tick runs in its own pool, so the previous menu and its items can be freed while
        // the new identical one takes their place.
        const id pool = msg(msg(cls("NSAutoreleasePool"), "alloc"), "init");
        msg<void>(item, "setMenu:", statusMenu("Disk 4.00 GB"));
        msg<void>(item, "setTitle:", string("4.00 GB"));
        msg<void>(pool, "release");
    }
    TestApplication::settle();
    // Identical rebuilds must cause no layout or property signals and leave the layout revision
    // unchanged; NewTitle fires once because the item had no title before the first tick.
    EXPECT_EQ(m_panel.signalCount("LayoutUpdated"), 0);
    EXPECT_EQ(m_panel.signalCount("ItemsPropertiesUpdated"), 0);
    EXPECT_EQ(m_panel.signalCount("NewTitle"), 1) << "the title was set once to a new text";
    EXPECT_EQ(m_panel.layout(service)->revision, first->revision);

    // A click after the rebuilds reaches the item of the menu shown now.
    const id quit = msg(msg(item, "menu"), "itemAtIndex:", intptr_t(4));
    // The entry id comes from the layout read before the rebuilds, so ids must stay stable across
    // identical menus and the click must reach the current menu's Quit item.
    EXPECT_TRUE(m_panel.sendEvent(service, findMenuEntry(first->root, "Quit")));
    TestApplication::settle();
    ASSERT_EQ(s_senders.size(), 1u);
    EXPECT_EQ(s_senders[0], quit);

    // A change to an item of the shown menu goes out as a property change.
    msg<void>(quit, "setTitle:", string("Quit now"));
    // A property change on a shown item goes out as ItemsPropertiesUpdated alone, without a new
    // layout.
    ASSERT_TRUE(TestApplication::waitUntil(
        [&] { return m_panel.signalCount("ItemsPropertiesUpdated") == 1; }));
    EXPECT_EQ(m_panel.signalCount("LayoutUpdated"), 0);
}

TEST_F(CocoaStatusBar, ATickThatEndsInSetMenuLeavesTheMainLoopNothingToDo)
{
    const id item = newItem();
    msg<void>(item, "setMenu:", statusMenu("Disk 4.00 GB"));
    msg<void>(item, "setTitle:", string("4.00 GB"));
    const QString service = registeredName(1);
    m_panel.watch(service);
    TestApplication::settle(100);

    // The new menu's items asked for a publication while it was built; -setMenu: published
    // it at once, so nothing is left for another turn of the loop (another wake-up).
    const id pool = msg(msg(cls("NSAutoreleasePool"), "alloc"), "init");
    msg<void>(item, "setMenu:", statusMenu("Disk 4.00 GB"));
    msg<void>(item, "setTitle:", string("4.00 GB"));
    msg<void>(pool, "release");
    // processEvents returns false when it handled no event, so the rebuild left nothing pending
    // for the loop.
    EXPECT_FALSE(QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents));

    // A menu changed after its publication still goes out, once.
    msg<void>(msg(msg(item, "menu"), "itemAtIndex:", intptr_t(1)), "setTitle:",
              string("Disk 5.00 GB"));
    ASSERT_TRUE(TestApplication::waitUntil(
        [&] { return m_panel.signalCount("ItemsPropertiesUpdated") == 1; }));
    // After waitUntil saw the change go out, settle gives a later turn the chance to send it
    // again; the counts must stay at one.
    TestApplication::settle();
    EXPECT_EQ(m_panel.signalCount("ItemsPropertiesUpdated"), 1);
    EXPECT_EQ(m_panel.signalCount("LayoutUpdated"), 0);
}

TEST_F(CocoaStatusBar, AChangeMadeRightAfterSetMenuStillReachesThePanel)
{
    const id item = newItem();
    const QString service = registeredName(1);
    m_panel.watch(service, QStringLiteral("/MenuBar"));
    TestApplication::settle(100);

    // -setMenu: publishes at once; the change that follows in the same turn of the main loop
    // must go out after it without the panel asking.
    const id menu = statusMenu("Disk 4.00 GB");
    msg<void>(item, "setMenu:", menu);
    msg<void>(msg(menu, "itemAtIndex:", intptr_t(1)), "setTitle:", string("Disk 5.00 GB"));
    ASSERT_TRUE(TestApplication::waitUntil(
        [&] { return m_panel.signalCount("ItemsPropertiesUpdated") == 1; }));
    // setMenu: gives one LayoutUpdated and the title change right after it one
    // ItemsPropertiesUpdated; the layout read afterwards must already carry the new label.
    EXPECT_EQ(m_panel.signalCount("LayoutUpdated"), 1);
    const auto layout = m_panel.layout(service);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->root.children.size(), 5);
    EXPECT_EQ(layout->root.children[1].properties.value("label").toString(), "Disk 5.00 GB");
}

TEST_F(CocoaStatusBar, ActivationsSendTheStatusItemsActionAndDoubleAction)
{
    const id first = newItem();
    const id second = newItem();
    // Both items send fire: to the shared target; only the first also has a double action.
    for (id item : {first, second}) {
        msg<void>(item, "setTarget:", target());
        msg<void>(item, "setAction:", sel_registerName("fire:"));
    }
    msg<void>(first, "setDoubleAction:", sel_registerName("fire:"));
    msg<void>(first, "setTitle:", string("first"));
    msg<void>(second, "setTitle:", string("second"));
    ASSERT_FALSE(registeredName(2).isEmpty());
    const QString firstName = m_panel.serviceWithTitle(m_watcher.registeredItems(), "first");
    const QString secondName = m_panel.serviceWithTitle(m_watcher.registeredItems(), "second");
    ASSERT_FALSE(firstName.isEmpty() || secondName.isEmpty());
    ASSERT_NE(firstName, secondName);

    // Activating the second item records it as sender; the first is then activated with activate's
    // second argument true and must record the first item.
    EXPECT_TRUE(m_panel.activate(secondName));
    TestApplication::settle();
    ASSERT_EQ(s_senders.size(), 1u);
    EXPECT_EQ(s_senders[0], second);

    EXPECT_TRUE(m_panel.activate(firstName, true));
    TestApplication::settle();
    ASSERT_EQ(s_senders.size(), 2u);
    EXPECT_EQ(s_senders[1], first);

    // An action mask of 0 silences the first item, and the second is disabled, so neither
    // activation below adds a sender.
    msg<intptr_t>(first, "sendActionOn:", intptr_t(0));
    EXPECT_TRUE(m_panel.activate(firstName));
    msg<void>(second, "setEnabled:", NO);
    EXPECT_FALSE(msg<BOOL>(second, "isEnabled"));
    EXPECT_TRUE(m_panel.activate(secondName));
    TestApplication::settle();
    EXPECT_EQ(s_senders.size(), 2u) << "no action on a disabled item or outside the action mask";
}

TEST_F(CocoaStatusBar, RemovingAnItemTakesItOutOfThePanel)
{
    // Not recorded in m_items, so TearDown never removes it; the extra retain keeps the item alive
    // past removeStatusItem: for the checks that it still works.
    const id item = msg(bar(), "statusItemWithLength:", -1.0);
    msg(item, "retain");
    const QString service = registeredName(1);
    ASSERT_FALSE(service.isEmpty());
    msg<void>(bar(), "removeStatusItem:", item);
    // Removal must unregister the item: the watcher's list empties.
    EXPECT_TRUE(TestApplication::waitUntil([&] { return m_watcher.registeredItems().isEmpty(); }));
    msg<void>(item, "setTitle:", string("still usable"));
    EXPECT_EQ(text(msg(item, "title")), "still usable");
    msg<void>(item, "release");
    msg<void>(bar(), "removeStatusItem:", item); // not in the bar any more: nothing happens
}

TEST_F(CocoaStatusBar, MenusRefuseBadArgumentsWithoutHarm)
{
    const id menu = statusMenu("Disk");
    const id stray = menuItem("Stray");
    // stderr is captured around the bad calls so the index complaint can be checked afterwards.
    StderrCapture capture;
    // With 5 items, valid insert indices are 0 to 5 and valid item indices 0 to 4; each call here
    // is outside that, or passes nil, a non-menu-item, or an item the menu already holds, and each
    // must leave the menu unchanged.
    msg<void>(menu, "addItem:", nil);
    msg<void>(menu, "addItem:", cls("NSObject"));
    msg<void>(menu, "insertItem:atIndex:", stray, intptr_t(6));
    msg<void>(menu, "insertItem:atIndex:", stray, intptr_t(-1));
    msg<void>(menu, "removeItemAtIndex:", intptr_t(5));
    msg<void>(menu, "removeItemAtIndex:", intptr_t(-1));
    msg<void>(menu, "addItem:", msg(menu, "itemAtIndex:", intptr_t(1)));
    EXPECT_EQ(msg(menu, "itemAtIndex:", intptr_t(5)), nil);
    EXPECT_EQ(msg(menu, "itemAtIndex:", intptr_t(-1)), nil);
    msg<void>(menu, "removeItem:", nil);
    const std::string said = capture.text();
    // Still 5 items, and stray never joined the menu.
    EXPECT_EQ(msg<intptr_t>(menu, "numberOfItems"), 5);
    EXPECT_EQ(msg(stray, "menu"), nil);
    EXPECT_NE(said.find("index out of range"), std::string::npos) << said;

    // Index 5 equals the count, so this insert appends; removeItem: then detaches stray and brings
    // the count back to 5.
    msg<void>(menu, "insertItem:atIndex:", stray, intptr_t(5));
    EXPECT_EQ(msg(menu, "itemAtIndex:", intptr_t(5)), stray);
    EXPECT_EQ(msg(stray, "menu"), menu);
    msg<void>(menu, "removeItem:", stray);
    EXPECT_EQ(msg<intptr_t>(menu, "numberOfItems"), 5);
    EXPECT_EQ(msg(stray, "menu"), nil);
}

TEST_F(CocoaStatusBar, MenuItemsKeepTheirValues)
{
    const id item = menuItem("Preferences");
    int record = 0;
    // A tag is an intptr_t, wide enough for a pointer, so the stack address must come back
    // unchanged.
    msg<void>(item, "setTag:", reinterpret_cast<intptr_t>(&record));
    EXPECT_EQ(msg<intptr_t>(item, "tag"), reinterpret_cast<intptr_t>(&record))
        << "a tag carries an address";
    msg<void>(item, "setKeyEquivalent:", string("p"));
    EXPECT_EQ(text(msg(item, "keyEquivalent")), "p");
    msg<void>(item, "setState:", intptr_t(1));
    EXPECT_EQ(msg<intptr_t>(item, "state"), 1);
    EXPECT_FALSE(msg<BOOL>(item, "hasSubmenu"));
    const id submenu = statusMenu("Inner");
    // Setting a submenu makes hasSubmenu true and returns that same menu object.
    msg<void>(item, "setSubmenu:", submenu);
    EXPECT_TRUE(msg<BOOL>(item, "hasSubmenu"));
    EXPECT_EQ(msg(item, "submenu"), submenu);
    const id separator = msg(cls("NSMenuItem"), "separatorItem");
    EXPECT_TRUE(msg<BOOL>(separator, "isSeparatorItem"));
    EXPECT_FALSE(msg<BOOL>(item, "isSeparatorItem"));

    // A new menu keeps its title and starts empty; the autoenable flag reads back as set.
    const id menu = objc_autorelease(msg(msg(cls("NSMenu"), "alloc"), "initWithTitle:", string("?")));
    EXPECT_EQ(text(msg(menu, "title")), "?");
    EXPECT_EQ(msg<intptr_t>(menu, "numberOfItems"), 0);
    msg<void>(menu, "setAutoenablesItems:", NO);
    EXPECT_FALSE(msg<BOOL>(menu, "autoenablesItems"));
}
