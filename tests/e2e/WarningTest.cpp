// Warnings from outside: a limit above the free space makes the program open its warning
// window at once and send the warning mail to a real SMTP server on 127.0.0.1.
#include "E2ETest.h"
#include "SmtpTestServer.h"
#include "TestApplication.h"

#include <QColor>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace
{

const QString kWarningTitle = QStringLiteral("Brenvik Warning");
const QSize kStartupWarningSize(653, 365);
const QSize kOtherVolumeWarningSize(653, 316);
const QPoint kStartupOkCentre(288 + 85 / 2, 335 + 20 / 2);
const QPoint kOtherVolumeOkCentre(289 + 85 / 2, 276 + 20 / 2);
const QString kRecipient = QStringLiteral("alerts@example.invalid");

// The body's lines, whatever line ends carried them; the line end that closes the data on
// the wire is not a line of the body.
QStringList bodyLines(const QJsonObject& mail)
{
    QString body = mail.value(QStringLiteral("body")).toString();
    static const QRegularExpression lastEnd(QStringLiteral("(\\r\\n|\\r|\\n)$"));
    body.remove(lastEnd);
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    return body.split(lineEnd);
}

// "This mail was sent from Brenvik <short date> : <short time>", of today.
void expectSentLine(const QString& line)
{
    static const QRegularExpression pattern(
        QStringLiteral("^This mail was sent from Brenvik (\\S.*\\S) : "
                       "(\\d{1,2}[:.]\\d{2}([:.]\\d{2})?( ?[AaPp][Mm])?)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const QString date = match.captured(1);
    const QDate today = QDate::currentDate();
    const bool namesTheYear =
        date.contains(QString::number(today.year())) ||
        date.contains(QString::number(today.year() % 100).rightJustified(2, QLatin1Char('0')));
    EXPECT_TRUE(namesTheYear) << "short date " << date.toStdString();
}

// The body line by line: `expected`, then the line that says when the mail was sent.
void expectBody(const QJsonObject& mail, const QStringList& expected)
{
    const QStringList lines = bodyLines(mail);
    ASSERT_EQ(lines.size(), expected.size() + 1) << lines.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    expectSentLine(lines.last());
}

// The lines of a warning mail's body before the line that says when it was sent: the text
// whose second line is `second`, the reference, the `facts` of the warning and an empty line.
QStringList warningBody(const QString& second, const QString& reference, const QStringList& facts)
{
    return QStringList{QStringLiteral("Warning!"), second,
                       QStringLiteral("decreasing. It's now below the limit you've chosen in Brenvik "),
                       QStringLiteral("preferences."), QString(),
                       QStringLiteral("Reference: ") + reference}
           << facts << QString();
}

void expectMailHeader(const QJsonObject& mail, const QString& reference)
{
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(),
              QStringLiteral("A Warning from Brenvik: ") + reference);
    EXPECT_EQ(mail.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{kRecipient});
    EXPECT_FALSE(mail.value(QStringLiteral("mail_from")).toString().isEmpty());
}

// The warning colour the title is drawn in, as in the status-bar tests.
const QColor kWarningRed(200, 10, 20);

int warningRedPixels(const IconPixmapList& pixmaps)
{
    int count = 0;
    for (const IconPixmap& pixmap : pixmaps)
        count += pixelsNear(imageOf(pixmap), kWarningRed);
    return count;
}

// Warning tests: the program mails to a server of the test's own and shows its windows on a
// display of the test's own.
class WarningTest : public E2ETest
{
protected:
    // Starts the mail server, the display and the program with preferences that send the
    // warning mail to that server, plus `extra`.
    void startMailing(const PreferenceFile::Entries& extra, const QString& tmpfsVolume = {})
    {
        m_smtp = std::make_unique<SmtpTestServer>();
        ASSERT_TRUE(m_smtp->isRunning()) << m_smtp->startError().toStdString();
        ASSERT_NO_FATAL_FAILURE(startDisplay());
        PreferenceFile::Entries preferences{
            {QStringLiteral("FirstTime"), QStringLiteral("nope")},
            {QStringLiteral("AutoLG"), QStringLiteral("No")},
            {QStringLiteral("Sounds"), QStringLiteral("No")},
            {QStringLiteral("Emailwarning"), true},
            {QStringLiteral("EmailSMTP"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("SMTPport"), QString::number(m_smtp->port())},
            {QStringLiteral("EmailEmail"), kRecipient},
            {QStringLiteral("EmailUsername"), QString()}};
        for (const auto& [key, value] : extra)
            set(preferences, key, value);
        ASSERT_TRUE(writePreferences(preferences));
        ASSERT_NO_FATAL_FAILURE(startProgram(tmpfsVolume));
    }

    // The first mail whose body's second line is `line`, once it arrived.
    std::optional<QJsonObject> waitForMail(const QString& line)
    {
        std::optional<QJsonObject> found;
        SmtpTestServer::waitFor(
            [&] {
                for (const QJsonObject& mail : m_smtp->mails()) {
                    const QStringList lines = bodyLines(mail);
                    if (lines.size() > 1 && lines.at(1) == line)
                        found = mail;
                }
                return found.has_value();
            },
            20000);
        return found;
    }

    // A warning is given once: closed with "Ok", it stays closed while the ticks that follow
    // still find the free space below the limit, and no second mail goes out.
    void expectClosedForGood(const DisplayWindows::Window& warning, QPoint okButton)
    {
        ASSERT_TRUE(windows().click(warning, okButton));
        EXPECT_TRUE(windows().waitUntilGone(program().pid(), kWarningTitle))
            << "\"Ok\" left the warning open";
        TestApplication::settle(4500);
        EXPECT_TRUE(windows().withTitle(program().pid(), kWarningTitle).isEmpty())
            << "warned again";
        EXPECT_EQ(m_smtp->mails().size(), 1);
    }

    std::unique_ptr<SmtpTestServer> m_smtp;
};

TEST_F(WarningTest, StartupVolumeBelowTheLimitWarnsOnceWithWindowAndMail)
{
    const QString reference = QStringLiteral("Rack 7, shelf 2");
    // A limit above any disk here.
    ASSERT_NO_FATAL_FAILURE(startMailing({{QStringLiteral("UG"), QStringLiteral("987654.5")},
                                          {QStringLiteral("EmailReference"), reference}}));

    const std::optional<DisplayWindows::Window> warning =
        waitForWindow(kWarningTitle, kStartupWarningSize);
    ASSERT_TRUE(warning.has_value()) << "no \"Brenvik Warning\" window";
    screenshot(*warning, QStringLiteral("Varning"));
    // Centred on the 1280 x 1024 screen, each half cut to a whole number.
    EXPECT_EQ(warning->geometry.topLeft(), QPoint(313, 329));

    const QString second =
        QStringLiteral("The amount of free space available on your startup disk is ");
    const std::optional<QJsonObject> mail = waitForMail(second);
    ASSERT_TRUE(mail.has_value()) << "no startup-disk warning mail arrived";
    saveArtifact(QStringLiteral("startup-warning.eml"), SmtpTestServer::data(*mail));
    expectMailHeader(*mail, reference);
    expectBody(*mail, warningBody(second, reference, {QStringLiteral("Warning level: 987654.5 GB")}));

    // The title keeps the free space, drawn in the warning colour for panels without labels.
    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty());
    EXPECT_TRUE(PanelMenu::gigabyteText(label(service)).has_value())
        << label(service).toStdString();
    const std::optional<IconPixmapList> icon = panel().iconPixmap(service);
    ASSERT_TRUE(icon.has_value());
    EXPECT_GT(warningRedPixels(*icon), 0) << "the title is not drawn in the warning colour";

    expectClosedForGood(*warning, kStartupOkCentre);
}

struct OtherVolumeCase {
    const char* name;
    bool allVolumes; // "SuperAllDisks"; otherwise the volume is named in "OthersDrives"
};

void PrintTo(const OtherVolumeCase& c, std::ostream* os)
{
    *os << c.name;
}

class OtherVolumeWarningTest : public WarningTest,
                               public ::testing::WithParamInterface<OtherVolumeCase>
{
};

TEST_P(OtherVolumeWarningTest, LowOtherVolumeGetsItsWindowAndAMailNamingIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const OtherVolumeCase& c = GetParam();
    const QString volume = QStringLiteral("E2E Low Volume"); // blanks are shown unchanged
    const QString reference = QStringLiteral("e2e other volumes");
    ASSERT_NO_FATAL_FAILURE(startMailing(
        {{QStringLiteral("UG"), QStringLiteral("0")},
         {QStringLiteral("EmailReference"), reference},
         {QStringLiteral("OthersChecked"), true},
         {QStringLiteral("SuperAllDisks"), c.allVolumes},
         {QStringLiteral("OthersDrives"), c.allVolumes ? QString() : volume + QLatin1Char(':')},
         {QStringLiteral("UGA"), QStringLiteral("0.01")}}, // the 5 MB volume is below it
        volume));

    const QString service = waitForItem();
    ASSERT_FALSE(service.isEmpty()) << "no status item registered";
    const std::optional<QList<PanelMenu::Entry>> entries = menu(service);
    ASSERT_TRUE(entries.has_value());
    const QString line = volume + QStringLiteral(" 5.24 MB");
    EXPECT_TRUE(std::any_of(entries->begin(), entries->end(),
                            [&](const PanelMenu::Entry& e) { return e.label == line; }))
        << "no menu line \"" << line.toStdString() << "\"";

    // Whatever else is low here may be warned about too when every volume is watched.
    const QString second = QStringLiteral("The amount of free space available on The Volume ") +
                           volume + QStringLiteral(" is ");
    const std::optional<QJsonObject> mail = waitForMail(second);
    ASSERT_TRUE(mail.has_value()) << "no mail names the volume";
    saveArtifact(QStringLiteral("other-volume-warning.eml"), SmtpTestServer::data(*mail));
    expectMailHeader(*mail, reference);
    expectBody(*mail, warningBody(second, reference,
                                  {QStringLiteral("Volume: ") + volume,
                                   QStringLiteral("Warning level: 0.01 GB")}));

    QList<DisplayWindows::Window> warnings;
    TestApplication::waitUntil(
        [&] { return !(warnings = windows().withTitle(program().pid(), kWarningTitle)).isEmpty(); },
        15000);
    ASSERT_FALSE(warnings.isEmpty()) << "no \"Brenvik Warning\" window";
    for (qsizetype i = 0; i < warnings.size(); ++i) {
        EXPECT_EQ(warnings[i].geometry.size(), kOtherVolumeWarningSize);
        EXPECT_EQ(warnings[i].geometry.topLeft(), QPoint(313, 354)); // centred, as Varning
        screenshot(warnings[i], QStringLiteral("Varning2-%1").arg(i));
    }
    if (!c.allVolumes) {
        // Only the named volume is watched: one window, and it does not come back.
        ASSERT_EQ(warnings.size(), 1);
        expectClosedForGood(warnings.first(), kOtherVolumeOkCentre);
    }
}

INSTANTIATE_TEST_SUITE_P(Tmpfs, OtherVolumeWarningTest,
                         ::testing::Values(OtherVolumeCase{"NamedInTheList", false},
                                           OtherVolumeCase{"AllVolumesWatched", true}),
                         [](const ::testing::TestParamInfo<OtherVolumeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
