// A first start: the first-run window opens, "Done" in the preferences window stores all 21
// keys, and the next start opens no first-run window. A preference file that a dotfile manager
// links in, with texts XML cannot hold in keys the program does not read: "Done" writes the
// linked file, which another reader accepts.
#include "E2ETest.h"
#include "FreeSpaceSamples.h"
#include "TestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cmath>

namespace
{

const QString kWelcomeTitle = QStringLiteral("Brenvik Welcome");
// The preferences window's record has no title: the toolkit shows the application's name.
const QString kPreferencesTitle = QStringLiteral("Brenvik");
const QSize kPreferencesSize(547, 330);
const QPoint kDoneButtonCentre(456 + 80 / 2, 302 + 20 / 2);

// The startup limit a first start proposes: a fifth of the startup volume's size in whole
// gigabytes, its kilobytes divided by 1000 twice and cut to two decimals first.
QString defaultStartupLimit()
{
    const double kilobytes =
        std::floor(FreeSpaceSamples::totalBytes(QStringLiteral("/")).value_or(0) / 1024.0);
    const double gigabytes = std::round(kilobytes / 1000.0 / 1000.0 * 100.0) / 100.0;
    return QString::number(static_cast<qint64>(gigabytes / 5.0));
}

// What "Done" stores when nothing was changed on a first start: every default.
QMap<QString, QVariant> firstStartValues()
{
    return {{QStringLiteral("UG"), defaultStartupLimit()},
            {QStringLiteral("AutoLG"), QStringLiteral("No")},
            {QStringLiteral("FontS"), QStringLiteral("13")},
            {QStringLiteral("Col"), QStringLiteral("0,0,0")},
            {QStringLiteral("UseDefa"), QStringLiteral("Y")},
            {QStringLiteral("ShowUptime"), QStringLiteral("No")},
            {QStringLiteral("FirstTime"), QStringLiteral("nope")},
            {QStringLiteral("Sounds"), QStringLiteral("Yes")},
            {QStringLiteral("Emailwarning"), false},
            {QStringLiteral("EmailSMTPauth"), false},
            {QStringLiteral("EmailEmail"), QString()},
            {QStringLiteral("EmailReference"), QSysInfo::machineHostName()},
            {QStringLiteral("EmailUsername"), QString()},
            {QStringLiteral("EmailPassword"), QString()},
            {QStringLiteral("UGA"), QStringLiteral("100")},
            {QStringLiteral("OthersChecked"), false},
            {QStringLiteral("SuperAllDisks"), true},
            {QStringLiteral("OthersDrives"), QString()},
            {QStringLiteral("SMTPport"), QStringLiteral("25")},
            {QStringLiteral("ShowIcon"), true}};
}

using PreferencesTest = E2ETest;

TEST_F(PreferencesTest, DoneOnAFirstStartStoresAllKeysAndTheNextStartOpensNoWelcome)
{
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    ASSERT_FALSE(QFile::exists(program().preferencePath()));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty()) << "no status item registered";
    const std::optional<QList<DisplayWindows::Window>> welcome =
        windows().waitForTitle(program().pid(), kWelcomeTitle);
    ASSERT_TRUE(welcome.has_value()) << "no first-run window on a first start";
    screenshot(welcome->first(), QStringLiteral("welcomewin"));

    ASSERT_TRUE(clickMenu(service, QStringLiteral("Preferences")));
    const std::optional<DisplayWindows::Window> preferences =
        waitForWindow(kPreferencesTitle, kPreferencesSize);
    ASSERT_TRUE(preferences.has_value()) << "no preferences window";
    screenshot(*preferences, QStringLiteral("PrefWin"));
    EXPECT_FALSE(QFile::exists(program().preferencePath())) << "stored before \"Done\"";

    ASSERT_TRUE(windows().click(*preferences, kDoneButtonCentre));
    EXPECT_TRUE(windows().waitUntilGone(program().pid(), kPreferencesTitle))
        << "\"Done\" left the window open";
    ASSERT_TRUE(
        TestApplication::waitUntil([&] { return QFile::exists(program().preferencePath()); }, 5000))
        << "\"Done\" stored nothing";

    const std::optional<QMap<QString, QVariant>> stored =
        PreferenceFile::read(program().preferencePath());
    ASSERT_TRUE(stored.has_value()) << "not an XML property list";
    QMap<QString, QVariant> expected = firstStartValues();
    // The placeholder server is the program's own choice; it is a text.
    ASSERT_TRUE(stored->contains(QStringLiteral("EmailSMTP")));
    EXPECT_EQ(stored->value(QStringLiteral("EmailSMTP")).typeId(), QMetaType::QString);
    expected.insert(QStringLiteral("EmailSMTP"), stored->value(QStringLiteral("EmailSMTP")));
    EXPECT_EQ(stored->keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant value = stored->value(it.key());
        EXPECT_EQ(value.typeId(), it.value().typeId()) << it.key().toStdString();
        EXPECT_EQ(value, it.value())
            << it.key().toStdString() << " = " << value.toString().toStdString();
    }
    // It holds the SMTP password: only the user may read it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(program().preferencePath()).permissions() & others,
              QFileDevice::Permissions());

    ASSERT_TRUE(quitThroughMenu(service));
    EXPECT_EQ(program().exitCode(), 0);

    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QString again = waitForItem();
    ASSERT_FALSE(again.isEmpty()) << "no status item on the second start";
    TestApplication::settle(1500);
    EXPECT_TRUE(windows().withTitle(program().pid(), kWelcomeTitle).isEmpty())
        << "first-run window on the second start";
    ASSERT_TRUE(quitThroughMenu(again));
    EXPECT_EQ(program().exitCode(), 0);
}

// "Done" with the preference file a relative link into ~/dotfiles whose file holds, besides
// settings, keys the program does not read with a NUL and a byte that is no UTF-8.
TEST_F(PreferencesTest, DoneWritesThroughALinkedFileThatOtherReadersAccept)
{
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    const QString name = QFileInfo(program().preferencePath()).fileName();
    const QString target = program().home() + QStringLiteral("/dotfiles/") + name;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(program().configHome()));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>FirstTime</key><string>nope</string>\n<key>UG</key><string>7.5</string>\n"
               "<key>Notes</key><string>ab&#0;cd</string>\n<key>Latin1</key><string>caf\xE9</string>\n"
               "</dict>\n</plist>\n");
    file.close();
    const QString linkText = QStringLiteral("../dotfiles/") + name;
    ASSERT_TRUE(QFile::link(linkText, program().preferencePath()));

    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty()) << "no status item registered";
    ASSERT_TRUE(clickMenu(service, QStringLiteral("Preferences")));
    const std::optional<DisplayWindows::Window> preferences =
        waitForWindow(kPreferencesTitle, kPreferencesSize);
    ASSERT_TRUE(preferences.has_value()) << "no preferences window";
    ASSERT_TRUE(windows().click(*preferences, kDoneButtonCentre));
    std::optional<QMap<QString, QVariant>> stored;
    ASSERT_TRUE(TestApplication::waitUntil(
        [&] {
            stored = PreferenceFile::read(target);
            return stored && stored->contains(QStringLiteral("SMTPport"));
        },
        5000))
        << "\"Done\" wrote no file that Qt's XML reader accepts where the link points";

    EXPECT_EQ(QFileInfo(program().preferencePath()).symLinkTarget(), QFileInfo(target).absoluteFilePath())
        << "the link is still a link";
    EXPECT_EQ(stored->value(QStringLiteral("UG")), QVariant(QStringLiteral("7.5")));
    EXPECT_EQ(stored->value(QStringLiteral("Notes")), QVariant(QStringLiteral("ab\uFFFDcd")));
    EXPECT_EQ(stored->value(QStringLiteral("Latin1")), QVariant(QStringLiteral("caf\uFFFD")));
    ASSERT_TRUE(quitThroughMenu(service));
    EXPECT_EQ(program().exitCode(), 0);
}

} // namespace
