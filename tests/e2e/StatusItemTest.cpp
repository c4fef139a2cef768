// The main status item as a panel sees it: its label, its menu, and "Quit" with the login item
// brought into line at start and at quit.
#include "AutostartEntries.h"
#include "E2ETest.h"
#include "FreeSpaceSamples.h"
#include "TestApplication.h"

#include <QFile>

#include <algorithm>

namespace
{

const QString kLoginItemName = QStringLiteral("Brenvik.app");

using StatusItemTest = E2ETest;

TEST_F(StatusItemTest, LabelIsTheStartupVolumesFreeSpaceInGigabytes)
{
    ASSERT_TRUE(writePreferences(quietPreferences()));
    FreeSpaceSamples root(QStringLiteral("/"));
    root.take();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty()) << "no status item registered";

    // The label is renewed every 2 s from its own reading; other processes write to the disk
    // meanwhile, so it must match one of the readings of the last few seconds (to the cent).
    QString shown;
    const bool matched = TestApplication::waitUntil(
        [&] {
            root.take();
            shown = label(service);
            root.take();
            const std::optional<double> gigabytes = PanelMenu::gigabyteText(shown);
            return gigabytes && root.admits(*gigabytes, 0.0051);
        },
        10000);
    EXPECT_TRUE(PanelMenu::gigabyteText(shown).has_value()) << "label " << shown.toStdString();
    EXPECT_TRUE(matched) << "label " << shown.toStdString() << ", "
                         << root.describe().toStdString();
    EXPECT_EQ(panel().text(service, QStringLiteral("Title")), shown);
}

// The menu's outline: "-" for a separator, "volume" for a volume line, "total" for the total
// line, any other entry by its label.
QStringList outline(const QList<PanelMenu::Entry>& entries)
{
    QStringList result;
    for (const PanelMenu::Entry& entry : entries) {
        if (entry.separator)
            result.append(QStringLiteral("-"));
        else if (PanelMenu::total(entry.label))
            result.append(QStringLiteral("total"));
        else if (PanelMenu::volumeLine(entry.label))
            result.append(QStringLiteral("volume"));
        else
            result.append(entry.label);
    }
    return result;
}

TEST_F(StatusItemTest, MenuListsEveryVolumeTheTotalAndTheProgramsEntriesInOrder)
{
    ASSERT_TRUE(writePreferences(quietPreferences()));
    FreeSpaceSamples root(QStringLiteral("/"));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty()) << "no status item registered";

    std::optional<QList<PanelMenu::Entry>> entries;
    const bool rootMatched = TestApplication::waitUntil(
        [&] {
            root.take();
            entries = menu(service);
            root.take();
            if (!entries || entries->size() < 2)
                return false;
            const std::optional<PanelMenu::VolumeLine> first =
                PanelMenu::volumeLine(entries->at(1).label);
            return first && root.admits(first->gigabytes, 0.0051);
        },
        10000);
    ASSERT_TRUE(entries.has_value()) << "no menu layout";
    const qsizetype volumeCount = entries->size() - 10;
    ASSERT_GE(volumeCount, 1) << outline(*entries).join(QStringLiteral(" | ")).toStdString();

    QStringList expected{QStringLiteral("-")};
    for (qsizetype i = 0; i < volumeCount; ++i)
        expected.append(QStringLiteral("volume"));
    expected << QStringLiteral("-") << QStringLiteral("total") << QStringLiteral("-")
             << QStringLiteral("Preferences") << QStringLiteral("-")
             << QStringLiteral("About Brenvik") << QStringLiteral("Donate") << QStringLiteral("-")
             << QStringLiteral("Quit");
    EXPECT_EQ(outline(*entries), expected);

    // Volume 0 is the startup volume; every volume can be chosen.
    const std::optional<PanelMenu::VolumeLine> startup =
        PanelMenu::volumeLine(entries->at(1).label);
    ASSERT_TRUE(startup.has_value());
    EXPECT_EQ(startup->name, QStringLiteral("File System"));
    EXPECT_TRUE(rootMatched) << entries->at(1).label.toStdString() << ", "
                             << root.describe().toStdString();
    double sum = 0;
    for (qsizetype i = 1; i <= volumeCount; ++i) {
        EXPECT_TRUE(entries->at(i).enabled) << entries->at(i).label.toStdString();
        if (const std::optional<PanelMenu::VolumeLine> line =
                PanelMenu::volumeLine(entries->at(i).label))
            sum += line->gigabytes;
    }
    for (const QString& fixed : {QStringLiteral("Preferences"), QStringLiteral("About Brenvik"),
                                 QStringLiteral("Donate"), QStringLiteral("Quit")}) {
        const auto entry =
            std::find_if(entries->begin(), entries->end(),
                         [&](const PanelMenu::Entry& e) { return e.label == fixed; });
        ASSERT_NE(entry, entries->end()) << fixed.toStdString();
        EXPECT_TRUE(entry->enabled) << fixed.toStdString();
    }

    // The total counts every volume of the same rebuild: it differs from the sum of the
    // rounded lines by their rounding only.
    const std::optional<double> total = PanelMenu::total(entries->at(volumeCount + 2).label);
    ASSERT_TRUE(total.has_value());
    EXPECT_NEAR(*total, sum, 0.005 * static_cast<double>(volumeCount + 1) + 1e-9);
}

struct LoginItemCase {
    const char* name;
    const char* setting; // "AutoLG"
    bool entryBeforeStart;
    bool expectedWhileRunning; // after the start's reconciliation
};

void PrintTo(const LoginItemCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuitTest : public E2ETest, public ::testing::WithParamInterface<LoginItemCase>
{
protected:
    QList<AutostartEntries::Entry> loginItems() const
    {
        return AutostartEntries::named(m_autostart, kLoginItemName);
    }
    // What a run of the other setting would have left: the program's own entry.
    bool addLoginItem()
    {
        return AutostartEntries::write(m_autostart, QStringLiteral("Brenvik.desktop"),
                                       kLoginItemName, ProgramUnderTest::programPath());
    }
    void removeLoginItems()
    {
        for (const AutostartEntries::Entry& entry : loginItems())
            QFile::remove(entry.file);
    }

    QString m_autostart;
};

// "Quit" ends the program with exit code 0 and reconciles the login item once more: an
// entry changed behind the program's back while it ran is set right again at quit.
TEST_P(QuitTest, QuitExitsWithZeroAndReconcilesTheLoginItemAtStartAndQuit)
{
    const LoginItemCase& c = GetParam();
    m_autostart = program().autostartFolder();
    PreferenceFile::Entries preferences = quietPreferences();
    set(preferences, QStringLiteral("AutoLG"), QString::fromLatin1(c.setting));
    ASSERT_TRUE(writePreferences(preferences));
    if (c.entryBeforeStart) {
        ASSERT_TRUE(addLoginItem());
    }

    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty()) << "no status item registered";
    const qsizetype expectedCount = c.expectedWhileRunning ? 1 : 0;
    EXPECT_TRUE(
        TestApplication::waitUntil([&] { return loginItems().size() == expectedCount; }, 10000))
        << loginItems().size() << " login items named " << kLoginItemName.toStdString();
    if (c.expectedWhileRunning && loginItems().size() == 1) {
        EXPECT_TRUE(loginItems().first().exec.contains(ProgramUnderTest::programPath()))
            << "Exec=" << loginItems().first().exec.toStdString();
    }

    // Changed behind the program's back: the ticks leave the list alone, the quit mends it.
    if (c.expectedWhileRunning) {
        removeLoginItems();
    } else {
        ASSERT_TRUE(addLoginItem());
    }
    TestApplication::settle(2500);
    EXPECT_EQ(loginItems().size(), 1 - expectedCount) << "the login item changed before the quit";

    ASSERT_TRUE(quitThroughMenu(service)) << "the program did not end after \"Quit\"";
    EXPECT_EQ(program().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program().exitCode(), 0);
    EXPECT_EQ(loginItems().size(), expectedCount) << "after the quit";
}

INSTANTIATE_TEST_SUITE_P(LoginItem, QuitTest,
                         ::testing::Values(LoginItemCase{"YesAddsTheEntry", "Yes", false, true},
                                           LoginItemCase{"NoRemovesTheEntry", "No", true, false}),
                         [](const ::testing::TestParamInfo<LoginItemCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
