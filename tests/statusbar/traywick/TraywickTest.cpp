// Traywick through the real plug-in host, with Cocoa's status bar on a private session bus read
// as a panel reads it.
#include "TraywickHost.h"

#include "ClassTable.h"
#include "MemoryBlock.h"
#include "FakePanelHost.h"
#include "IconPixels.h"
#include "IconRenderer.h"
#include "PanelClient.h"
#include "PropertyAccess.h"
#include "Runtime.h"
#include "RuntimeServices.h"
#include "TestApplication.h"
#include "TestWatcher.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <Carbon/CarbonEvents.h>
#include <CoreFoundation/CoreFoundation.h>
#include <objc/runtime.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

using fw::OwnedHandle;
using fw::Ref;
using FO = FrameworkObject;

namespace {

// The same 200, 10, 20 is passed to programTitle in the warning test, and the icon's text pixels
// are checked against this colour.
const QColor kWarningRed(200, 10, 20);

TraywickHost& host()
{
    return TraywickHost::instance();
}

// The rich title the program sends, seven lines joined by CR.
std::string programTitle(int size, int red, int green, int blue, const std::string& text)
{
    // Builds the RTF bytes: the colour table has a single entry made from red, green and blue, and
    // \fs counts half-points, so a size of 14 becomes \fs28; the text comes just before the
    // closing brace.
    return "{\\rtf1\\mac\\ansicpg10000\\cocoartf102\r"
           "{\\fonttbl\\f0\\fnil\\fcharset77 Sans;}\r"
           "{\\colortbl;\\red" + std::to_string(red) + "\\green" + std::to_string(green) +
           "\\blue" + std::to_string(blue) + ";}\r"
           "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww9020\\viewh7500\\viewkind0\r"
           "\\pard\\tx566\\tx1133\\tx1700\\tx2267\\tx2834\\tx3401\\tx3968\\tx4535\\tx5102\\tx5669"
           "\\tx6236\\tx6803\\ql\\qnatural\r"
           "\r"
           "\\f0\\fs" + std::to_string(size * 2) + "\\cf1 " + text + "}";
}

// A failed read is reported and gives 0, so callers can compare with 0 without a second check;
// std::get throws if the value holds a type other than intptr_t.
template <class T> intptr_t handleOf(const T& object)
{
    auto value = fw::getProperty(object, "Handle");
    EXPECT_TRUE(value.ok()) << value.error().message;
    return value.ok() ? std::get<intptr_t>(*value) : 0;
}

// The Handle of a wrapper is taken as the address of the Cocoa object it wraps.
id cocoaHandle(FO object)
{
    return reinterpret_cast<id>(handleOf(object));
}

// objc_msgSend must be cast to the exact function type before it is called, so that arguments and
// the return value follow the real calling convention; R defaults to id.
template <class R = id, class... Args> R msg(id receiver, const char* selector, Args... args)
{
    return reinterpret_cast<R (*)(id, SEL, Args...)>(objc_msgSend)(receiver,
                                                                    sel_registerName(selector),
                                                                    args...);
}

// The program's status menu, built as every tick builds it: the menu object is given up once
// the status item shows it; the items stay in `items` until the next build.
struct ProgramMenu {
    // These Refs keep the program-side item objects alive; clearing them drops those objects,
    // while the Cocoa menu may still hold the native items.
    std::vector<Ref<MyMenuItem>> items;

    Ref<MyMenuItem> add(FO menu, const char* title, std::optional<int32_t> itemID,
                        bool enabled = true)
    {
        Ref<MyMenuItem> item = fw::makeRef<MyMenuItem>();
        // A null title makes a separator instead of a titled item.
        if (title) {
            TestString name(title);
            TestString key("");
            host().call<void(FO, RuntimeString*, RuntimeString*)>(
                "CocoaMenuItemKWB.CreateMenuItem(name as String, charcode as String)",
                item->handle(), name.get(), key.get());
            // Enabled is only set when it is true; false leaves the item in its starting state,
            // which the menu test reads as no "enabled" property.
            if (enabled)
                host().call<void(FO, int32_t)>("CocoaMenuItemKWB.Enabled as boolean.Set",
                                               item->handle(), 1);
            // An empty optional sets no ID at all, which is not the same as ID 0: the click test
            // expects no Action from the first and Action 0 from the second.
            if (itemID)
                host().call<void(FO, int32_t)>("CocoaMenuItemKWB.ID as integer.Set",
                                               item->handle(), *itemID);
        } else {
            host().call<void(FO)>("CocoaMenuItemKWB.CreateSeparator", item->handle());
        }
        items.push_back(item);
        host().call<void(FO, FO)>("CocoaMenuKWB.AddItem(m as CocoaMenuItemKWB)", menu,
                                  item->handle());
        return item;
    }

    void build(FO statusItem, const char* volume)
    {
        items.clear();
        // adopt takes over the reference from pluginNewInstance; the handle gives it up when build
        // returns, by which time the status item holds the menu.
        OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
        host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
        // Eleven entries, with separators at 0, 2, 4, 6 and 9 and the free-space line disabled;
        // tests rely on these positions, e.g. items[5] is Preferences and items.back() is Quit
        // with ID 999.
        add(menu.get(), nullptr, {});
        add(menu.get(), volume, 0);
        add(menu.get(), nullptr, {});
        add(menu.get(), "Total Free Space 9.00 GB", {}, false);
        add(menu.get(), nullptr, {});
        add(menu.get(), "Preferences", 998);
        add(menu.get(), nullptr, {});
        add(menu.get(), "About Brenvik", 996);
        add(menu.get(), "Donate", 997);
        add(menu.get(), nullptr, {});
        add(menu.get(), "Quit", 999);
        host().call<void(FO, FO)>("CocoaStatusItemKWB.Menu as CocoaMenuKWB.Set", statusItem,
                                  menu.get());
    }
};

// Sees every menu choice event before Traywick's handlers do, and passes it on.
struct EventSpy {
    EventSpy()
    {
        // Filters on the event class and kind built from these two four-character codes.
        const EventTypeSpec type{fourCC("KWBP"), fourCC("KwBm")};
        // this is passed as user data, so seen counts on the right spy; the handler ref is kept
        // for removal in the destructor.
        InstallEventHandler(GetApplicationEventTarget(), &EventSpy::seen, 1, &type, this,
                            &m_handler);
    }
    ~EventSpy() { RemoveEventHandler(m_handler); }
    static OSStatus seen(EventHandlerCallRef, EventRef, void* spy)
    {
        ++static_cast<EventSpy*>(spy)->count;
        // Returning eventNotHandledErr passes the event on to the next handler, so counting never
        // changes what the plug-in receives.
        return eventNotHandledErr;
    }
    int count = 0;
    EventHandlerRef m_handler = nullptr;
};

class Traywick : public ::testing::Test {
protected:
    // Builds the host once, before any test in the suite makes objects.
    static void SetUpTestSuite() { host(); }
    // Each test starts its own watcher, so registeredItems lists only the items registered during
    // that test.
    void SetUp() override { ASSERT_TRUE(m_watcher.start()); }

    Ref<MyStatusItem> newStatusItem(const char* title = nullptr)
    {
        Ref<MyStatusItem> item = fw::makeRef<MyStatusItem>();
        // CreateMenu makes the native status item; an object that never had it has a Handle of 0.
        host().call<void(FO)>("CocoaStatusItemKWB.CreateMenu", item->handle());
        if (title)
            setTitle(item->handle(), title);
        return item;
    }

    void setTitle(FO item, const char* title)
    {
        TestString text(title);
        host().call<void(FO, RuntimeString*)>("CocoaStatusItemKWB.Title as String.Set", item,
                                              text.get());
    }

    // The bus name of the n-th item that registered in this test.
    QString service(int n = 1)
    {
        // Waits until n items have registered, then returns the n-th, counting from 1; a timeout
        // gives an empty string, which callers assert against.
        TestApplication::waitUntil([&] { return m_watcher.registeredItems().size() >= n; });
        const QStringList items = m_watcher.registeredItems();
        return items.size() >= n ? items.at(n - 1) : QString();
    }

    TestWatcher m_watcher;
    PanelClient m_panel;
};

} // namespace

TEST_F(Traywick, RegistersEveryMemberUnderItsExactDeclaration)
{
    // Every declared key must have been bound to a member the plug-in provides.
    for (std::size_t i = 0; i < host().bindings().size(); ++i)
        EXPECT_TRUE(host().bindings().isAvailable(i)) << host().bindings().key(i);
    // Available.Get is called with no object and a zero argument; any nonzero result counts as
    // true.
    EXPECT_TRUE((host().call<int32_t(FO, int32_t)>("CocoaStatusItemKWB.Available.Get", nullptr, 0)));

    const fw::ClassInfo* menuItem = fw::ClassTable::instance().find("MyCocoaMenuItemKWB");
    ASSERT_NE(menuItem, nullptr);
    Ref<MyMenuItem> item = fw::makeRef<MyMenuItem>();
    EXPECT_EQ(handleOf(item->handle()), 0) << "instance data starts zeroed";
    auto release = fw::getProperty(item->handle(), "Release");
    ASSERT_TRUE(release.ok()) << release.error().message;
    EXPECT_FALSE(std::get<bool>(*release));
}

TEST_F(Traywick, AStatusItemWithATitleAppearsInThePanel)
{
    Ref<MyStatusItem> item = newStatusItem("12.34 GB");
    host().call<void(FO, int32_t)>("CocoaStatusItemKWB.HighlightMode as boolean.Set",
                                   item->handle(), 1);
    const QString name = service();
    ASSERT_FALSE(name.isEmpty());
    // The panel must read the title both as the label property and as the tooltip title.
    EXPECT_EQ(m_panel.text(name, "XAyatanaLabel"), "12.34 GB");
    EXPECT_EQ(m_panel.toolTip(name)->title, "12.34 GB");
    EXPECT_EQ(takeText(host().call<RuntimeString*(FO)>("CocoaStatusItemKWB.Title as String",
                                                       item->handle())),
              "12.34 GB");
    // An item made by CreateMenu without a length is expected to report -1.
    EXPECT_EQ((host().call<float(FO)>("CocoaStatusItemKWB.Length as single", item->handle())),
              -1.0f);
    EXPECT_TRUE((host().call<int32_t(FO)>("CocoaStatusItemKWB.HighlightMode as boolean",
                                          item->handle())));

    // A second creation takes the first item out of the bar before it makes the next, which
    // keeps the Id, as the uptime item made again every half hour.
    const QString id = m_panel.text(name, "Id");
    EXPECT_FALSE(id.isEmpty());
    host().call<void(FO)>("CocoaStatusItemKWB.CreateMenu", item->handle());
    // Exactly one registration, under a name different from the first, shows that the old item was
    // taken out and not left beside the new one.
    ASSERT_TRUE(TestApplication::waitUntil([&] {
        return m_watcher.registeredItems().size() == 1 && m_watcher.registeredItems()[0] != name;
    }));
    EXPECT_EQ(m_panel.text(m_watcher.registeredItems()[0], "Id"), id);
}

TEST_F(Traywick, ThePositionComesFromTheItemsWindow)
{
    Ref<MyStatusItem> item = newStatusItem("1.00 GB");
    // The pointer-sized word at index 3 of the native status item is read as its window; moving
    // that window changes what the position getters report.
    const id window = reinterpret_cast<id*>(cocoaHandle(item->handle()))[3];
    struct Frame {
        double x, y, width, height;
    };
    // The frame is passed by value as four doubles, the layout of an NSRect, with display set to
    // YES.
    msg<void>(window, "setFrame:display:", Frame{1023.75, 3.5, 40.5, 22.9}, BOOL(YES));
    const auto integer = [&](const char* key) {
        return host().call<int32_t(FO)>(key, item->handle());
    };
    // Fractions are dropped: 1023.75 gives 1023, 40.5 gives 40 and 22.9 gives 22, while Top is
    // expected to be 0 for a y of 3.5.
    EXPECT_EQ(integer("CocoaStatusItemKWB.Left as integer"), 1023);
    EXPECT_EQ(integer("CocoaStatusItemKWB.Width as integer"), 40);
    EXPECT_EQ(integer("CocoaStatusItemKWB.Height as integer"), 22);
    EXPECT_EQ(integer("CocoaStatusItemKWB.Top as integer"), 0);
}

// A new item is enabled, so only a false that reads back shows that the setter reached it.
TEST_F(Traywick, EnabledReadsBackWhatItsAssigningFormLastGave)
{
    Ref<MyStatusItem> item = newStatusItem("3.00 GB");
    // The order 0, 1, 0 changes the state at every step, so a setter that did nothing would fail
    // at the first false.
    for (const int32_t enabled : {0, 1, 0}) {
        host().call<void(FO, int32_t)>("CocoaStatusItemKWB.Enabled as boolean.Set", item->handle(),
                                       enabled);
        // Only the low byte is compared, so any bits above a byte-sized boolean do not count.
        EXPECT_EQ((host().call<int32_t(FO)>("CocoaStatusItemKWB.Enabled as boolean",
                                            item->handle()) & 0xFF),
                  enabled);
        // The native item must agree with what the getter reported.
        EXPECT_EQ(msg<BOOL>(cocoaHandle(item->handle()), "isEnabled"), enabled ? YES : NO);
    }
}

TEST_F(Traywick, TheWarningTitleShowsItsColourInTheIconPixmap)
{
    Ref<MyStatusItem> item = newStatusItem();
    // The RTF is passed as raw bytes, so no text-encoding conversion touches it.
    const auto setRich = [&](FO object, const std::string& rtf) {
        TestString data(fw::String::fromBytes(rtf, kRuntimeEncodingRawBytes));
        return host().call<int32_t(FO, RuntimeString*)>(
            "CocoaStatusItemKWB.SetAttributedTitle(rtfdata as string) as boolean", object,
            data.get());
    };
    EXPECT_TRUE(setRich(item->handle(), programTitle(14, 200, 10, 20, "0.42 GB")));
    const QString name = service();
    const auto icon = m_panel.iconPixmap(name);
    ASSERT_TRUE(icon);
    // textProblems returns an empty string when the drawn text matches the given colour.
    EXPECT_EQ(IconPixels::textProblems(*icon, kWarningRed), "");
    EXPECT_EQ(m_panel.text(name, "XAyatanaLabel"), "0.42 GB");

    // Bytes that are not RTF make the setter return false.
    EXPECT_FALSE(setRich(item->handle(), "no rtf at all"));
    EXPECT_EQ(takeText(host().call<RuntimeString*(FO)>("CocoaStatusItemKWB.Title as String",
                                                       item->handle())),
              "<null>")
        << "bytes that are not RTF clear the rich title";

    // This object never had CreateMenu called, so it has no native item, yet parsing the title
    // must still succeed.
    Ref<MyStatusItem> empty = fw::makeRef<MyStatusItem>();
    EXPECT_TRUE(setRich(empty->handle(), programTitle(13, 255, 0, 128, "1.00 GB")))
        << "the result does not depend on an item";
}

TEST_F(Traywick, TheMenuShowsItsLabelsAndEnabledStates)
{
    Ref<MyStatusItem> item = newStatusItem("9.00 GB");
    ProgramMenu menu;
    menu.build(item->handle(), "File System 9.00 GB");
    const auto layout = m_panel.layout(service());
    ASSERT_TRUE(layout);
    const auto& entries = layout->root.children;
    ASSERT_EQ(entries.size(), 11);
    const char* labels[] = {nullptr, "File System 9.00 GB", nullptr, "Total Free Space 9.00 GB",
                            nullptr, "Preferences", nullptr, "About Brenvik", "Donate", nullptr,
                            "Quit"};
    for (int i = 0; i < 11; ++i) {
        if (labels[i]) {
            EXPECT_EQ(entries[i].properties.value("label").toString(), labels[i]);
        } else {
            EXPECT_EQ(entries[i].properties.value("type").toString(), "separator") << i;
        }
    }
    EXPECT_FALSE(entries[3].properties.contains("enabled"))
        << "the total line keeps a new item's enabled state, as Cocoa's items start enabled";
    EXPECT_FALSE(entries[5].properties.contains("enabled"));

    // Disabling Preferences (index 5) must reach the panel as a later layout in which enabled is
    // false.
    host().call<void(FO, int32_t)>("CocoaMenuItemKWB.Enabled as boolean.Set",
                                   menu.items[5]->handle(), 0);
    ASSERT_TRUE(TestApplication::waitUntil([&] {
        const auto now = m_panel.layout(service());
        return now && now->root.children[5].properties.value("enabled") == QVariant(false);
    }));
    EXPECT_FALSE((host().call<int32_t(FO)>("CocoaMenuItemKWB.Enabled as boolean",
                                           menu.items[5]->handle())));
}

TEST_F(Traywick, AClickOnTheItemWithId7RaisesAction7OnceOnItsOwner)
{
    Ref<MyStatusItem> item = newStatusItem("9.00 GB");
    ProgramMenu program;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    // One separator, an item with ID 7, one with no ID and one with ID 0, so that an unset ID can
    // be told apart from ID 0.
    Ref<MyMenuItem> separator = program.add(menu.get(), nullptr, {});
    Ref<MyMenuItem> seven = program.add(menu.get(), "Stick 7", 7);
    Ref<MyMenuItem> noID = program.add(menu.get(), "Total", {});
    Ref<MyMenuItem> zero = program.add(menu.get(), "Root", 0);
    host().call<void(FO, FO)>("CocoaStatusItemKWB.Menu as CocoaMenuKWB.Set", item->handle(),
                              menu.get());
    const QString name = service();
    const auto layout = m_panel.layout(name);
    ASSERT_TRUE(layout);

    // One event goes to each entry; the separator has no label, so it is reached by its position.
    EXPECT_TRUE(m_panel.sendEvent(name, findMenuEntry(layout->root, "Stick 7")));
    EXPECT_TRUE(m_panel.sendEvent(name, layout->root.children[0].id));
    EXPECT_TRUE(m_panel.sendEvent(name, findMenuEntry(layout->root, "Total")));
    EXPECT_TRUE(m_panel.sendEvent(name, findMenuEntry(layout->root, "Root")));
    // settle lets the queued events run before the actions are checked.
    TestApplication::settle();
    EXPECT_EQ(seven->actions, std::vector<int32_t>{7});
    // The handler must run on the thread that built the host.
    EXPECT_EQ(seven->threads.at(0), TraywickHost::mainThread());
    EXPECT_TRUE(separator->actions.empty());
    EXPECT_TRUE(noID->actions.empty()) << "an item without an ID or a Tag raises nothing";
    EXPECT_EQ(zero->actions, std::vector<int32_t>{0});
}

TEST_F(Traywick, OnlyTheClickedStatusItemRaisesItsEvent)
{
    Ref<MyStatusItem> first = newStatusItem("1.00 GB");
    Ref<MyStatusItem> second = newStatusItem("up 3 h");
    // Waits for both registrations; which one registered first is not relied on, because each
    // service is found by its title.
    ASSERT_FALSE(service(2).isEmpty());
    const QString firstName = m_panel.serviceWithTitle(m_watcher.registeredItems(), "1.00 GB");
    const QString secondName = m_panel.serviceWithTitle(m_watcher.registeredItems(), "up 3 h");
    ASSERT_FALSE(firstName.isEmpty() || secondName.isEmpty());

    EXPECT_TRUE(m_panel.activate(firstName));
    TestApplication::settle();
    EXPECT_EQ(first->actions, 1);
    EXPECT_EQ(second->actions, 0) << "the other object's handler passes the event on";

    // Passing true asks for a double activation, which must raise DoubleAction on the clicked item
    // only.
    EXPECT_TRUE(m_panel.activate(secondName, true));
    TestApplication::settle();
    EXPECT_EQ(second->doubleActions, 1);
    EXPECT_EQ(first->doubleActions, 0);
}

TEST_F(Traywick, AnActionFromAnotherThreadReachesTheHostLaterOnTheMainThread)
{
    ProgramMenu program;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    Ref<MyMenuItem> item = program.add(menu.get(), "Preferences", 998);
    const id nsItem = cocoaHandle(item->handle());

    // The action selector is sent from a thread other than the main one; join makes sure the send
    // has returned before the first check.
    std::thread other([nsItem] { msg<void>(nsItem, "KWB_NSMenuItem_Action", nil); });
    other.join();
    EXPECT_TRUE(item->actions.empty()) << "posted, not run inside the action";
    ASSERT_TRUE(TestApplication::waitUntil([&] { return !item->actions.empty(); }));
    EXPECT_EQ(item->actions, std::vector<int32_t>{998});
    EXPECT_EQ(item->threads.at(0), TraywickHost::mainThread());

    // On the main thread the same send must raise the event before it returns, adding a second
    // entry.
    msg<void>(nsItem, "KWB_NSMenuItem_Action", nil);
    EXPECT_EQ(item->actions.size(), 2u) << "on the main thread the event is sent at once";
}

TEST_F(Traywick, RebuildingAnIdenticalMenuEmitsNoLayoutUpdatedAfterTheFirst)
{
    Ref<MyStatusItem> item = newStatusItem("9.00 GB");
    ProgramMenu program;
    program.build(item->handle(), "File System 9.00 GB");
    const QString name = service();
    const auto first = m_panel.layout(name);
    ASSERT_TRUE(first);
    // Signal counting starts only after the first build and a settle, so signals from that first
    // build are not counted.
    m_panel.watch(name);
    TestApplication::settle(100);

    // A hundred rebuilds with the same title and menu; every build makes new item objects, and
    // none of them may cause a layout or property signal.
    for (int tick = 0; tick < 100; ++tick) {
        setTitle(item->handle(), "9.00 GB");
        program.build(item->handle(), "File System 9.00 GB");
        TestApplication::settle(1);
    }
    TestApplication::settle();
    EXPECT_EQ(m_panel.signalCount("LayoutUpdated"), 0);
    EXPECT_EQ(m_panel.signalCount("ItemsPropertiesUpdated"), 0);
    EXPECT_EQ(m_panel.signalCount("NewTitle"), 0);
    EXPECT_EQ(m_panel.signalCount("NewIcon"), 0);
    EXPECT_EQ(m_panel.layout(name)->revision, first->revision);

    // The panel's ids still reach the items of the menu shown now.
    EXPECT_TRUE(m_panel.sendEvent(name, findMenuEntry(first->root, "Quit")));
    TestApplication::settle();
    // items.back() is the Quit item of the last build, whose ID is 999.
    EXPECT_EQ(program.items.back()->actions, std::vector<int32_t>{999});
}

TEST_F(Traywick, AChoiceNeverReachesAnOwnerThatWasDestroyed)
{
    Ref<MyStatusItem> status = newStatusItem("9.00 GB");
    ProgramMenu program;
    program.build(status->handle(), "File System 9.00 GB");
    const QString name = service();
    const auto layout = m_panel.layout(name);
    ASSERT_TRUE(layout);
    // The extra retain keeps the native Quit item alive after the program objects are gone, so its
    // action can still be sent; it is released at the end.
    const id quit = cocoaHandle(program.items.back()->handle());
    msg(quit, "retain");

    // The host lets its item objects go while the menu shown still holds the items; new
    // objects may well take the places in memory that the old ones had.
    program.items.clear();
    // Sixteen new objects give the allocator chances to reuse the addresses that were just freed.
    std::vector<Ref<MyMenuItem>> newcomers;
    for (int i = 0; i < 16; ++i)
        newcomers.push_back(fw::makeRef<MyMenuItem>());
    const int before = MyMenuItem::s_allActions;
    EventSpy spy;
    // Both a direct action send and a panel event reach the orphaned item; neither may raise an
    // Action or post a choice event.
    msg<void>(quit, "KWB_NSMenuItem_Action", nil);
    EXPECT_TRUE(m_panel.sendEvent(name, findMenuEntry(layout->root, "Quit")));
    TestApplication::settle();
    EXPECT_EQ(MyMenuItem::s_allActions, before);
    EXPECT_EQ(spy.count, 0) << "no choice event names an object that is gone";
    msg<void>(quit, "release");
}

TEST_F(Traywick, IdsAndTagsBelongToTheItemNotToTheWrapper)
{
    ProgramMenu program;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    // This object has no native item yet, so setting its ID must store nothing.
    Ref<MyMenuItem> early = fw::makeRef<MyMenuItem>();
    host().call<void(FO, int32_t)>("CocoaMenuItemKWB.ID as integer.Set", early->handle(), 5);
    EXPECT_EQ((host().call<int32_t(FO)>("CocoaMenuItemKWB.ID as integer", early->handle())), 0)
        << "no item yet: nothing is stored";

    Ref<MyMenuItem> maker = program.add(menu.get(), "Disk", {});
    // Item(0) returns a second wrapper over the same native item that maker created.
    OwnedHandle wrapper = OwnedHandle::adopt(host().call<FO(FO, int32_t)>(
        "CocoaMenuKWB.Item(index as integer) as CocoaMenuItemKWB", menu.get(), 0));
    ASSERT_TRUE(wrapper);
    // An ID set through one wrapper reads back through the other, because the value belongs to the
    // native item.
    host().call<void(FO, int32_t)>("CocoaMenuItemKWB.ID as integer.Set", maker->handle(), 12);
    EXPECT_EQ((host().call<int32_t(FO)>("CocoaMenuItemKWB.ID as integer", wrapper.get())), 12);
    host().call<void(FO, int32_t)>("CocoaMenuItemKWB.ID as integer.Set", wrapper.get(), 13);
    // The event goes to maker and carries 13, the ID that was set through the other wrapper.
    msg<void>(cocoaHandle(maker->handle()), "KWB_NSMenuItem_Action", nil);
    EXPECT_EQ(maker->actions, std::vector<int32_t>{13}) << "the event goes to the record's maker";

    auto block = fw::MemoryBlock::create(8);
    ASSERT_TRUE(block.ok());
    FO tag = (*block)->handle();
    // Counts are compared with this starting value, so the block's own references do not matter.
    const int32_t before = (*block)->referenceCount();
    host().call<void(FO, FO)>("CocoaMenuItemKWB.Tag as variant.Set", wrapper.get(), tag);
    EXPECT_EQ((*block)->referenceCount(), before + 1) << "the record holds the Tag";
    OwnedHandle read = OwnedHandle::adopt(
        host().call<FO(FO)>("CocoaMenuItemKWB.Tag as variant", maker->handle()));
    EXPECT_EQ(read.get(), tag);
    read.reset();
    // A null Tag gives up the record's reference.
    host().call<void(FO, FO)>("CocoaMenuItemKWB.Tag as variant.Set", maker->handle(), nullptr);
    EXPECT_EQ((*block)->referenceCount(), before);
    EXPECT_EQ((host().call<int32_t(FO)>("CocoaMenuItemKWB.ID as integer", maker->handle())), 13)
        << "clearing the Tag keeps the ID";
}

// Any thread may set IDs and Tags and choose items while the main thread makes and closes other
// items (their records taken and given back, more of them than one block holds): every choice
// reaches its own item's object, with an ID that item was given.
TEST_F(Traywick, IdsTagsAndChoicesFromOtherThreadsStayWithTheirItems)
{
    // Four threads of 300 rounds each should give 1200 actions in all; thread t uses IDs t*1000
    // plus the round, so itemID / 1000 tells which thread set it.
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    ProgramMenu steady;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    std::vector<FO> objects;
    std::vector<id> nsItems;
    for (int t = 0; t < kThreads; ++t) {
        // The first IDs, 0, 1000, 2000 and 3000, follow the same thousands rule.
        objects.push_back(steady.add(menu.get(), "Steady", t * 1000)->handle());
        nsItems.push_back(cocoaHandle(objects.back()));
    }
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each worker touches only its own item: it sets the ID, clears the Tag, then sends the
        // action.
        threads.emplace_back([&, t] {
            for (int round = 1; round <= kRounds; ++round) {
                host().call<void(FO, int32_t)>("CocoaMenuItemKWB.ID as integer.Set", objects[t],
                                               t * 1000 + round);
                host().call<void(FO, FO)>("CocoaMenuItemKWB.Tag as variant.Set", objects[t], nullptr);
                msg<void>(nsItems[t], "KWB_NSMenuItem_Action", nil);
            }
            finished.fetch_add(1);
        });
    }
    // Meanwhile the main thread keeps making menus of 80 items and dropping them, so records are
    // taken and given back while the workers run; the loop runs at least once even if every worker
    // has already finished.
    do {
        ProgramMenu churn;
        OwnedHandle other = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
        host().call<void(FO)>("CocoaMenuKWB.CreateMenu", other.get());
        for (int i = 0; i < 80; ++i)
            churn.add(other.get(), "Churn", 5000 + i);
    } while (finished.load() < kThreads);
    for (std::thread& thread : threads)
        thread.join();

    // Actions from the workers are queued for the main thread, so waiting here lets them arrive;
    // the total must reach exactly 1200.
    ASSERT_TRUE(TestApplication::waitUntil([&] {
        int chosen = 0;
        for (const auto& item : steady.items)
            chosen += int(item->actions.size());
        return chosen == kThreads * kRounds;
    }));
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        const auto& actions = steady.items[std::size_t(t)]->actions;
        EXPECT_TRUE(std::all_of(actions.begin(), actions.end(),
                                [t](int32_t itemID) { return itemID / 1000 == t; }));
        // The last ID is the final round's value, e.g. 2000 + 300 = 2300 for thread 2.
        EXPECT_EQ((host().call<int32_t(FO)>("CocoaMenuItemKWB.ID as integer", objects[t])),
                  t * 1000 + kRounds);
    }
}

// The record's reference may be a Tag's last one: setting the same value again keeps it alive.
TEST_F(Traywick, TheSameTagAgainKeepsItsValueAlive)
{
    ProgramMenu program;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    const FO item = program.add(menu.get(), "Disk", 3)->handle();
    FO tag = nullptr;
    {
        // The block's own Ref is dropped at the end of this scope, which may leave the record's
        // reference as the only one.
        auto block = fw::MemoryBlock::create(8);
        ASSERT_TRUE(block.ok());
        tag = (*block)->handle();
        host().call<void(FO, FO)>("CocoaMenuItemKWB.Tag as variant.Set", item, tag);
    }
    ASSERT_TRUE(fw::Object::isAlive(tag)) << "the record holds it";
    // Setting the same Tag again must take the new reference before giving up the old one, or the
    // value would die here.
    host().call<void(FO, FO)>("CocoaMenuItemKWB.Tag as variant.Set", item, tag);
    EXPECT_TRUE(fw::Object::isAlive(tag));
    OwnedHandle read = OwnedHandle::adopt(host().call<FO(FO)>("CocoaMenuItemKWB.Tag as variant", item));
    EXPECT_EQ(read.get(), tag);
    read.reset();
    host().call<void(FO, FO)>("CocoaMenuItemKWB.Tag as variant.Set", item, nullptr);
    EXPECT_FALSE(fw::Object::isAlive(tag)) << "given up with the record's reference";
}

TEST_F(Traywick, ATagThatAnyoneElseSetIsNoRecord)
{
    ProgramMenu program;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    Ref<MyMenuItem> recorded = program.add(menu.get(), "Disk", 4);
    // A recorded item's native tag is nonzero; it serves as the base for the nearby foreign values
    // below.
    const auto record = msg<intptr_t>(cocoaHandle(recorded->handle()), "tag");
    ASSERT_NE(record, 0);

    Ref<MyMenuItem> other = program.add(menu.get(), "Other", {});
    const id item = cocoaHandle(other->handle());
    // Any number, and addresses beside a live record (inside its storage, not at a record).
    for (const intptr_t foreign : {intptr_t(12345), record + 8, record - 8, record + 1}) {
        msg<void>(item, "setTag:", foreign);
        EXPECT_EQ((host().call<int32_t(FO)>("CocoaMenuItemKWB.ID as integer", other->handle())),
                  0)
            << foreign - record;
        msg<void>(item, "KWB_NSMenuItem_Action", nil);
        EXPECT_TRUE(other->actions.empty()) << foreign - record;
    }
    // The real record is left unchanged by all the foreign tags.
    EXPECT_EQ((host().call<int32_t(FO)>("CocoaMenuItemKWB.ID as integer", recorded->handle())), 4);
}

// A record keeps its Tag while anyone but this library holds the item, and gives it up once the
// item's last other holder lets go: at once when the closing object held the item alone.
TEST_F(Traywick, ATagIsGivenUpWithTheItemsLastHolder)
{
    auto block = fw::MemoryBlock::create(8);
    ASSERT_TRUE(block.ok());
    FO tag = (*block)->handle();
    const int32_t before = (*block)->referenceCount();
    const auto setTag = [&](FO item) {
        host().call<void(FO, FO)>("CocoaMenuItemKWB.Tag as variant.Set", item, tag);
    };
    ProgramMenu program;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    // The Tag is set on an item that stays in the menu.
    setTag(program.add(menu.get(), "In the menu", 1)->handle());
    {
        // This item is held only inside this scope and is never added to a menu.
        Ref<MyMenuItem> alone = fw::makeRef<MyMenuItem>();
        TestString name("Alone");
        TestString key("");
        host().call<void(FO, RuntimeString*, RuntimeString*)>(
            "CocoaMenuItemKWB.CreateMenuItem(name as String, charcode as String)", alone->handle(),
            name.get(), key.get());
        setTag(alone->handle());
        // Two records hold the block at this point, one for each item.
        EXPECT_EQ((*block)->referenceCount(), before + 2);
    }
    EXPECT_EQ((*block)->referenceCount(), before + 1) << "held by nobody else: gone with it";

    // The item is still held by the menu, so its record keeps the Tag after the program objects
    // are cleared.
    program.items.clear();
    EXPECT_EQ((*block)->referenceCount(), before + 1) << "the menu still holds its item";
    menu.reset();
    OwnedHandle next = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", next.get());
    program.add(next.get(), "Next", 2); // a new record gives up those whose items are free
    EXPECT_EQ((*block)->referenceCount(), before);
}

TEST_F(Traywick, BadIndexesAndNullObjectsChangeNothing)
{
    ProgramMenu program;
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", menu.get());
    // A menu with no title set reads back as "?".
    EXPECT_EQ(takeText(host().call<RuntimeString*(FO)>("CocoaMenuKWB.Title as String", menu.get())),
              "?");
    program.add(menu.get(), "One", 1);
    program.add(menu.get(), "Two", 2);
    Ref<MyMenuItem> stray = fw::makeRef<MyMenuItem>();
    {
        TestString name("Stray");
        TestString key("");
        host().call<void(FO, RuntimeString*, RuntimeString*)>(
            "CocoaMenuItemKWB.CreateMenuItem(name as String, charcode as String)", stray->handle(),
            name.get(), key.get());
    }
    const auto count = [&] {
        return host().call<int32_t(FO)>("CocoaMenuKWB.CountItems as integer", menu.get());
    };
    const char* insert = "CocoaMenuKWB.InsertItem(m as CocoaMenuItemKWB, index as integer)";
    // With two items, insert positions 3 and -1 are out of range; null items, and removal at 2 or
    // -7, must all be ignored as well, leaving the count at 2.
    host().call<void(FO, FO, int32_t)>(insert, menu.get(), stray->handle(), 3);
    host().call<void(FO, FO, int32_t)>(insert, menu.get(), stray->handle(), -1);
    host().call<void(FO, FO, int32_t)>(insert, menu.get(), nullptr, 0);
    host().call<void(FO, FO)>("CocoaMenuKWB.AddItem(m as CocoaMenuItemKWB)", menu.get(), nullptr);
    host().call<void(FO, FO)>("CocoaMenuKWB.RemoveItem(m as CocoaMenuItemKWB)", menu.get(), nullptr);
    host().call<void(FO, int32_t)>("CocoaMenuKWB.RemoveItemAtIndex(index as integer)", menu.get(), 2);
    host().call<void(FO, int32_t)>("CocoaMenuKWB.RemoveItemAtIndex(index as integer)", menu.get(), -7);
    EXPECT_EQ(count(), 2);
    const char* item = "CocoaMenuKWB.Item(index as integer) as CocoaMenuItemKWB";
    // Item returns null for -1 and for 2, one past the last item.
    EXPECT_EQ((host().call<FO(FO, int32_t)>(item, menu.get(), -1)), nullptr);
    EXPECT_EQ((host().call<FO(FO, int32_t)>(item, menu.get(), 2)), nullptr);
    // Each call makes a new wrapper, so two calls give distinct objects over one native item.
    OwnedHandle a = OwnedHandle::adopt(host().call<FO(FO, int32_t)>(item, menu.get(), 0));
    OwnedHandle b = OwnedHandle::adopt(host().call<FO(FO, int32_t)>(item, menu.get(), 0));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(handleOf(a.get()), handleOf(b.get())) << "two wrappers over the same NSMenuItem";

    // Index 2 equals the count, so the item is appended; this position is accepted, unlike 3.
    host().call<void(FO, FO, int32_t)>(insert, menu.get(), stray->handle(), 2);
    EXPECT_EQ(count(), 3);
    host().call<void(FO, FO)>("CocoaMenuKWB.RemoveItem(m as CocoaMenuItemKWB)", menu.get(),
                              stray->handle());
    EXPECT_EQ(count(), 2);
}

TEST_F(Traywick, CloseWithoutReleaseForgetsTheItemAndCloseTwiceDoesNothing)
{
    Ref<MyStatusItem> item = newStatusItem("2.00 GB");
    const QString name = service();
    const id nsItem = cocoaHandle(item->handle());
    // The retain keeps the native item alive after Close lets go of the handle.
    msg(nsItem, "retain");
    ASSERT_FALSE(fw::setProperty(item->handle(), "Release", fw::PropertyValue(false)));
    host().call<void(FO)>("CocoaStatusItemKWB.Close", item->handle());
    // The second Close must do nothing, since the handle is already 0.
    host().call<void(FO)>("CocoaStatusItemKWB.Close", item->handle());
    EXPECT_EQ(handleOf(item->handle()), 0);
    TestApplication::settle();
    EXPECT_TRUE(m_watcher.registeredItems().contains(name)) << "the item stays in the bar";
    // Clearing Release handed the object's reference over to the host: give up both.
    msg<void>(msg(objc_getClass("NSStatusBar"), "systemStatusBar"), "removeStatusItem:", nsItem);
    msg<void>(nsItem, "release");
    msg<void>(nsItem, "release");
}

TEST_F(Traywick, MemoryBlockImagesCopyExactlyWidthTimesHeightPixels)
{
    Ref<MyStatusItem> item = newStatusItem();
    // 14 × 14 pixels at 4 bytes each makes 784 bytes.
    auto block = fw::MemoryBlock::create(14 * 14 * 4);
    ASSERT_TRUE(block.ok());
    for (int i = 0; i < 14 * 14; ++i) {
        (*block)->setByte(i * 4 + 2, 255); // blue
        (*block)->setByte(i * 4 + 3, 255); // opaque
    }
    const char* setImage = "CocoaStatusItemKWB.SetImageWithMemoryBlock(mem as memoryblock, "
                           "width as integer, height as integer)";
    host().call<void(FO, FO, int32_t, int32_t)>(setImage, item->handle(), (*block)->handle(), 14,
                                                14);
    const QString name = service();
    auto icon = m_panel.iconPixmap(name);
    // There must be one pixmap for each size in IconRenderer::kSizes.
    ASSERT_TRUE(icon && icon->size() == qsizetype(IconRenderer::kSizes.size()));
    // The 16-pixel square holds the 14 x 14 picture as it is, centred.
    const QImage square = imageOf(icon->at(0));
    // In the 16-pixel square the 14-pixel picture starts at offset 1, so (1,1) and (14,14) are its
    // corners and (0,0) is a transparent border.
    EXPECT_EQ(square.pixelColor(1, 1), QColor(0, 0, 255));
    EXPECT_EQ(square.pixelColor(14, 14), QColor(0, 0, 255));
    EXPECT_EQ(square.pixelColor(0, 0).alpha(), 0);

    // 783 is one byte less than the 784 bytes that 14 × 14 needs.
    auto shortBlock = fw::MemoryBlock::create(783);
    ASSERT_TRUE(shortBlock.ok());
    host().call<void(FO, FO, int32_t, int32_t)>(setImage, item->handle(),
                                                (*shortBlock)->handle(), 14, 14);
    ASSERT_TRUE(TestApplication::waitUntil([&] {
        icon = m_panel.iconPixmap(name);
        return icon && icon->isEmpty();
    })) << "a block too short gives no image and is not read past its end";
}

TEST_F(Traywick, TiffDataFromTheProgramIsTheIconBesideALabelAndGivesWayToTheTitleElsewhere)
{
    Ref<MyStatusItem> item = newStatusItem("3.00 GB");
    QFile file(QStringLiteral(COCOA_IMAGE_SAMPLES "/sample.tiff"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TestString tiff(fw::String::fromBytes(file.readAll().toStdString(), kRuntimeEncodingRawBytes));
    host().call<void(FO, RuntimeString*)>("CocoaStatusItemKWB.SetImageWithData(imagedata as string)",
                                          item->handle(), tiff.get());
    const QString name = service();
    const QColor blue(0, 0, 255);
    const auto shows = [&](const QColor& color) {
        const auto icon = m_panel.iconPixmap(name);
        return icon && icon->size() == qsizetype(IconRenderer::kSizes.size()) &&
               IconPixels::textPixels(imageOf(icon->at(1)), color) > 0;
    };
    // Before a host that shows labels is known, the icon is the title drawn as text in the default
    // colour, not the picture.
    EXPECT_TRUE(shows(IconRenderer::defaultTextColor())) << "no host known to show labels";
    EXPECT_FALSE(shows(blue));

    {
        // A fake panel host registered as a status notifier host; while it exists, the picture
        // takes the icon and the label carries the title.
        FakePanelHost shell(QStringLiteral("gnome-shell"), {QStringLiteral("org.kde.StatusNotifierHost-1")},
                            QStringLiteral("org.kde.StatusNotifierHost-1"));
        // This wait gets a longer limit than the default, to give the fake host time to come up.
        ASSERT_TRUE(TestApplication::waitUntil([&] { return shell.isReady(); }, 10000));
        EXPECT_TRUE(TestApplication::waitUntil([&] { return shows(blue); })) << "the picture";
        EXPECT_FALSE(shows(IconRenderer::defaultTextColor())) << "the label carries the title";
        EXPECT_EQ(m_panel.text(name, "XAyatanaLabel"), "3.00 GB");

        TestString garbage(fw::String::fromBytes("not a picture", kRuntimeEncodingRawBytes));
        host().call<void(FO, RuntimeString*)>(
            "CocoaStatusItemKWB.SetImageWithData(imagedata as string)", item->handle(),
            garbage.get());
        EXPECT_TRUE(TestApplication::waitUntil([&] {
            const auto icon = m_panel.iconPixmap(name);
            return icon && icon->isEmpty();
        })) << "data that is no image leaves the item without one";
    }
}

TEST_F(Traywick, WrappersShareTheCocoaMenusTheyWrap)
{
    Ref<MyStatusItem> status = newStatusItem("1.00 GB");
    ProgramMenu program;
    program.build(status->handle(), "Disk");
    const char* menuGetter = "CocoaStatusItemKWB.Menu as CocoaMenuKWB";
    // Two reads of the menu give two distinct wrappers over the same native menu.
    OwnedHandle first = OwnedHandle::adopt(host().call<FO(FO)>(menuGetter, status->handle()));
    OwnedHandle second = OwnedHandle::adopt(host().call<FO(FO)>(menuGetter, status->handle()));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    const id nsMenu = cocoaHandle(first.get());
    EXPECT_EQ(cocoaHandle(second.get()), nsMenu);
    // Dropping one wrapper must lower the native retain count by exactly one.
    const uintptr_t held = msg<uintptr_t>(nsMenu, "retainCount");
    second.reset();
    EXPECT_EQ(msg<uintptr_t>(nsMenu, "retainCount"), held - 1) << "each wrapper holds its own";
    // The remaining wrapper still sees the 11 items that build added.
    EXPECT_EQ((host().call<int32_t(FO)>("CocoaMenuKWB.CountItems as integer", first.get())), 11);

    const auto flag = [&](const char* key, const Ref<MyMenuItem>& item) {
        return host().call<int32_t(FO)>(key, item->handle()) != 0;
    };
    // items[0] is the first separator, items[1] the volume line and items[2] the second separator.
    EXPECT_TRUE(flag("CocoaMenuItemKWB.IsSeparatorItem as boolean", program.items[0]));
    EXPECT_FALSE(flag("CocoaMenuItemKWB.IsSeparatorItem as boolean", program.items[1]));
    EXPECT_FALSE(flag("CocoaMenuItemKWB.HasSubmenu as boolean", program.items[1]));
    OwnedHandle submenu = OwnedHandle::adopt(fw::pluginNewInstance("CocoaMenuKWB"));
    host().call<void(FO)>("CocoaMenuKWB.CreateMenu", submenu.get());
    host().call<void(FO, FO)>("CocoaMenuItemKWB.Submenu as CocoaMenuKWB.Set",
                              program.items[1]->handle(), submenu.get());
    EXPECT_TRUE(flag("CocoaMenuItemKWB.HasSubmenu as boolean", program.items[1]));
    OwnedHandle read = OwnedHandle::adopt(host().call<FO(FO)>(
        "CocoaMenuItemKWB.Submenu as CocoaMenuKWB", program.items[1]->handle()));
    EXPECT_EQ(cocoaHandle(read.get()), cocoaHandle(submenu.get()));
    // An item with no submenu returns null.
    EXPECT_EQ((host().call<FO(FO)>("CocoaMenuItemKWB.Submenu as CocoaMenuKWB",
                                   program.items[2]->handle())),
              nullptr);
}

namespace {

// Set by the added method to whether the priority it received was the largest int32 value.
bool s_priorityUsed = false;

// Runs when the added selector is sent: it records the priority and makes an ordinary status item
// of the given length.
id statusItemWithPriority(id bar, SEL, double length, intptr_t priority)
{
    s_priorityUsed = priority == 2147483647;
    return msg(bar, "statusItemWithLength:", length);
}

} // namespace

TEST_F(Traywick, CreateMenuRightUsesThePrivateSelectorOnlyWhenTheBarHasIt)
{
    Ref<MyStatusItem> item = fw::makeRef<MyStatusItem>();
    // The bar does not have the private selector yet, so the item comes out as CreateMenu would
    // make it, with a length of 30.
    host().call<void(FO, float)>("CocoaStatusItemKWB.CreateMenuRight(length as single)",
                                 item->handle(), 30.0f);
    EXPECT_EQ((host().call<float(FO)>("CocoaStatusItemKWB.Length as single", item->handle())),
              30.0f)
        << "without the private selector: CreateMenu with the same length";
    EXPECT_FALSE(s_priorityUsed);

    // Adds the selector to the class of the shared bar; the type string declares an object result,
    // the receiver, the selector, a double and a 64-bit integer.
    class_addMethod(object_getClass(msg(objc_getClass("NSStatusBar"), "systemStatusBar")),
                    sel_registerName("_statusItemWithLength:withPriority:"),
                    reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(statusItemWithPriority)),
                    "@@:dq");
    // Now that the selector exists, CreateMenuRight must use it and pass the largest int32 value
    // as the priority.
    host().call<void(FO, float)>("CocoaStatusItemKWB.CreateMenuRight(length as single)",
                                 item->handle(), 24.0f);
    EXPECT_TRUE(s_priorityUsed);
    EXPECT_NE(handleOf(item->handle()), 0);
}

TEST(TraywickDeathTest, AnUncaughtCocoaExceptionShowsOneMessageAndEndsTheProcess)
{
    // The threadsafe style runs the test binary again for the child, so the host is built again
    // inside raise.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto raise = [](const char* reason) {
        TraywickHost::instance();
        // The hook prints each message box text between markers on stderr, where EXPECT_EXIT
        // matches it.
        fw::Runtime::setMessageBoxHook([](const fw::String& text) {
            std::fprintf(stderr, "BOX[%s]\n", text.toUtf8().c_str());
        });
        CFStringRef name = CFSTR("NSRangeException");
        CFStringRef why = CFStringCreateWithCString(nullptr, reason, kCFStringEncodingUTF8);
        // Raises an NSException with the given reason and no handler around it, which must end the
        // process with exit code 1.
        msg<void>(msg(objc_getClass("NSException"), "exceptionWithName:reason:userInfo:", name,
                      why, nil),
                  "raise");
    };
    EXPECT_EXIT(raise("index 9 beyond bounds"), testing::ExitedWithCode(1),
                "BOX\\[A Cocoa NSRangeException was not handled: index 9 beyond bounds\\. Please "
                "report to the application developer\\. The application will quit now\\.\\]");
    // With a 1024-character reason, the expected message has an empty reason part.
    const std::string longReason(1024, 'x');
    EXPECT_EXIT(raise(longReason.c_str()), testing::ExitedWithCode(1),
                "BOX\\[A Cocoa NSRangeException was not handled: \\. Please report");
}
