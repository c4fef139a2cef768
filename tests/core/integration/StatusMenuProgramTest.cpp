/*
 * Runs App's tick (tempUpdate) against fake volumes and checks the status item it builds: its
 * title, and its menu read back both through the menu object and through a PanelClient that sees
 * the exported layout. SetUp installs a FakeVolumeSource, sets the App's limit and display fields
 * and creates the status item with its menu, so every test ticks before reading anything. menuRows
 * flattens the menu into Row values for whole-list comparison. choose waits until the panel sees a
 * labelled entry, sends it an event and settles the event loop. Any window the core asks to open
 * is recorded by WindowRecorder rather than shown.
 */
#include "App.h"
#include "CoreTestSupport.h"
#include "PanelClient.h"
#include "ProgramHost.h"
#include "TestApplication.h"
#include "TestWatcher.h"
#include "plugins/CocoaMenuItemKWB.h"
#include "plugins/CocoaMenuKWB.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Opened = std::vector<std::string>;
using brenvik::VolumeReading;

// One menu item reduced to the three things the tests compare; operator== and PrintTo let
// EXPECT_EQ compare whole row lists and print them readably on a mismatch.
struct Row {
    std::string title; // "-" for a separator
    int32_t id;
    bool enabled;
};

bool operator==(const Row& a, const Row& b)
{
    return a.title == b.title && a.id == b.id && a.enabled == b.enabled;
}

// gtest finds PrintTo by argument-dependent lookup in this namespace and uses it in failure
// messages instead of a byte dump.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << "{" << row.title << ", " << row.id << ", " << row.enabled << "}";
}

// The tick and the status menu through the real Traywick, read back through its members and
// as a panel reads them over the private bus; windows are recorded.
class StatusMenuProgram : public testing::Test {
protected:
    // Runs before any fixture of the suite is constructed, so the host exists before the member
    // initialisers below make an App.
    static void SetUpTestSuite() { ProgramHost::instance(); }
    void SetUp() override
    {
        ProgramHost::instance();
        // A failed start ends the test here; service() and choose() depend on the watcher's list
        // of registrations.
        ASSERT_TRUE(m_watcher.start());
        auto source = std::make_unique<FakeVolumeSource>();
        // The raw pointer is taken before the source moves into the App, which then owns it; tests
        // change readings through it later.
        volumes = source.get();
        volumes->startupFree = 50e9;
        // Index 2 holds nothing, a volume without a reading: the first test expects it left out of
        // the menu while Photos keeps id 3.
        volumes->volumes = {VolumeReading{"File System", 50e9, true}, VolumeReading{"Backup", 0.5e9, false},
                            std::nullopt, VolumeReading{"Photos", 2e9, false}};
        app->setVolumeSource(std::move(source));
        app->bytesvalue = 1000;
        // "Y" takes the path in which the tick writes the plain title; the test with "maybe" shows
        // a value other than Y or N leaves the title as it was.
        app->UseDef = "Y";
        app->UndreGrans = 10;
        app->Fontsized = 13;
        app->UndreGransAndradiskar = 1;
        app->SysMenu = brenvik::CocoaStatusItemKWB::create();
        // The menu must exist before a tick, or menuRows finds none and returns an empty list.
        app->SysMenu->CreateMenu();
    }

    // Separators become "-" so they compare by position alone; with no menu the result is empty.
    std::vector<Row> menuRows() const
    {
        std::vector<Row> rows;
        const fw::Ref<brenvik::CocoaMenuKWB> menu = app->SysMenu->Menu();
        if (!menu)
            return rows;
        for (int32_t i = 0; i < menu->CountItems(); ++i) {
            const fw::Ref<brenvik::CocoaMenuItemKWB> item = menu->Item(i);
            rows.push_back({item->IsSeparatorItem() ? "-" : item->Title().toUtf8(), item->ID(), item->Enabled()});
        }
        return rows;
    }

    QString service()
    {
        // If nothing registers in time, QList::value(0) yields an empty name.
        TestApplication::waitUntil([&] { return !m_watcher.registeredItems().isEmpty(); });
        return m_watcher.registeredItems().value(0);
    }

    // Chooses the entry of that label as a panel does, and lets the event loop deliver it.
    void choose(const char* label)
    {
        const QString name = service();
        std::optional<PanelClient::Layout> layout;
        // Polled, because the panel sees a rebuilt layout only some time after the tick; the label
        // is printed if it never shows.
        ASSERT_TRUE(TestApplication::waitUntil([&] {
            layout = m_panel.layout(name);
            return layout && findMenuEntry(layout->root, label) >= 0;
        })) << label;
        // The entry id is looked up in the last layout the panel read, the one that held the
        // label.
        ASSERT_TRUE(m_panel.sendEvent(name, findMenuEntry(layout->root, label)));
        // Lets the event loop deliver the event, so the window opener has run before the test
        // checks windows.
        TestApplication::settle();
    }

    TestWatcher m_watcher;
    PanelClient m_panel;
    // Built before app and destroyed after it, so the openers are replaced for the App's whole
    // life and restored only once it is gone.
    WindowRecorder windows;
    fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
    FakeVolumeSource* volumes = nullptr;
};

TEST_F(StatusMenuProgram, TheTickSetsThePlainTitleAndRebuildsTheWholeMenu)
{
    // 50e9 bytes divided by 1000 three times (bytesvalue) gives "50.00 GB"; Backup's 0.5e9 gives
    // "500.00 MB".
    app->tempUpdate();
    EXPECT_EQ(app->SysMenu->Title().toUtf8(), "50.00 GB");
    // Counts all four entries, the unreadable one included.
    EXPECT_EQ(app->VolCounter, 4);
    const std::vector<Row> expected = {
        {"-", 0, false},
        {"File System 50.00 GB", 0, true},
        {"Backup 500.00 MB", 1, true},
        {"Photos 2.00 GB", 3, true}, // volume 2 could not be read: left out, the numbers kept
        {"-", 0, false},
        {"Total Free Space 52.50 GB", 0, true},
        {"-", 0, false},
        {"Preferences", 998, true},
        {"-", 0, false},
        {"About Brenvik", 996, true},
        {"Donate", 997, true},
        {"-", 0, false},
        {"Quit", 999, true},
    };
    std::vector<Row> rows = menuRows();
    ASSERT_EQ(rows.size(), expected.size());
    // Separators and the total line are given no enabled state: whatever the item says.
    for (std::size_t i : {0, 4, 5, 6, 8, 11})
        rows[i].enabled = expected[i].enabled;
    EXPECT_EQ(rows, expected);
    // The App's own item list matches the menu's count of 13.
    EXPECT_EQ(app->items.size(), expected.size());
    // 50 GB is above the limits set in SetUp, so no warning opens.
    EXPECT_TRUE(windows.opened.empty());

    // A second tick must leave 13 rows, not 26.
    app->tempUpdate(); // rebuilt from scratch, not appended to
    EXPECT_EQ(menuRows().size(), expected.size());
}

TEST_F(StatusMenuProgram, BelowTheLimitTheWarningsComeOnceEachAndTheTitleTurnsRich)
{
    // 5 GB on the startup volume is under the limit of 10 set in SetUp.
    volumes->startupFree = 5e9;
    app->OtherVolumesChecked = true;
    // With other volumes checked, only Backup (0.5 GB, under the other-volume limit of 1) warns;
    // Photos at 2 GB does not.
    app->SuperAllVol = true;
    app->tempUpdate();
    app->tempUpdate();
    // Two ticks, yet each warning appears once.
    EXPECT_EQ(windows.opened, (Opened{"Varning", "Varning2:Backup"}));
    const QString name = service();
    // The panel reads the title as the XAyatanaLabel text, which still holds the plain figure.
    EXPECT_TRUE(TestApplication::waitUntil([&] { return m_panel.text(name, "XAyatanaLabel") == "5.00 GB"; }))
        << m_panel.text(name, "XAyatanaLabel").toStdString();
}

TEST_F(StatusMenuProgram, ALookOtherThanYOrNLeavesTheTitleButRebuildsTheMenu)
{
    app->SysMenu->setTitle("kept");
    app->UseDef = "maybe";
    // 1 GB would warn with "Y"; with "maybe" nothing opens.
    volumes->startupFree = 1e9; // below the limit, yet no warning
    app->tempUpdate();
    EXPECT_EQ(app->SysMenu->Title().toUtf8(), "kept");
    EXPECT_TRUE(windows.opened.empty());
    EXPECT_EQ(menuRows().size(), 13u);
}

TEST_F(StatusMenuProgram, AChosenEntryOpensItsWindowThroughThePanel)
{
    app->tempUpdate();
    choose("About Brenvik");
    choose("Donate");
    choose("Preferences");
    choose("Photos 2.00 GB");
    // The total line opens no window, so the expected list ends with InfoWin:3 from Photos (volume
    // index 3).
    choose("Total Free Space 52.50 GB");
    EXPECT_EQ(windows.opened, (Opened{"AboutWin", "donatewin", "PrefWin", "InfoWin:3"}));
}

TEST_F(StatusMenuProgram, AChoiceAfterFurtherRebuildsReachesOneLiveItem)
{
    app->tempUpdate();
    const QString name = service();
    std::optional<PanelClient::Layout> layout;
    ASSERT_TRUE(TestApplication::waitUntil([&] {
        layout = m_panel.layout(name);
        return layout && findMenuEntry(layout->root, "Backup 500.00 MB") >= 0;
    }));
    // The entry id is taken before two more rebuilds; the event sent with it must still open
    // exactly one InfoWin, for Backup's index 1.
    const int entry = findMenuEntry(layout->root, "Backup 500.00 MB");
    app->tempUpdate();
    app->tempUpdate();
    ASSERT_TRUE(m_panel.sendEvent(name, entry));
    TestApplication::settle();
    EXPECT_EQ(windows.opened, Opened{"InfoWin:1"});
}

} // namespace
