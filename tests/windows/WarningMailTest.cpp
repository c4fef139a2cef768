/*
 * Tests the three stages of WarningMail. body builds a variant's warning text from facts and a
 * date. message wraps a body with the sender, a subject and one recipient. send reads the App
 * settings, configures an SMTP client and appends the message to its queue. The body tests compare
 * against line lists joined by carriage returns, with the last line built by sentLine from the
 * same date. The WarningMailSend fixture fills App with known account settings that point at a
 * local port where nothing listens, so send can be inspected without any delivery.
 */
#include "Date.h"
#include "EmailMessage.h"
#include "SMTPSocket.h"
#include "StringFunctions.h"
#include "WarningMail.h"
#include "WindowsFixture.h"

#include <QDateTime>
#include <QTcpServer>

#include <string>
#include <vector>

using brenvik::WarningMail;
using Variant = brenvik::WarningMail::Variant;

namespace {

// Puts \r only between lines, never after the last: {"a", "", "b"} gives "a\r\rb".
std::string joinedByCR(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\r") + lines[i];
    return text;
}

std::string sentLine(const fw::Date& date)
{
    // The closing line of every body, built from the date's short date and short time.
    return "This mail was sent from Brenvik " + date.ShortDate().toUtf8() + " : " + date.ShortTime().toUtf8();
}

// One expected body. The facts hold the reference, the volume name and the limit in that order, as
// the expected lines of the cases show.
struct BodyCase {
    const char* what;
    Variant variant;
    WarningMail::Facts facts;
    std::vector<std::string> lines; // every line but the last, which names the date and time
};

// The second case shows that StartupDisk ignores the volume name and prints a fractional limit as
// 7.5. The third keeps the blanks of the volume name, so its text has two spaces after "Volume".
const BodyCase kBodies[] = {
    {"startup disk",
     Variant::StartupDisk,
     {"Office", "", 20},
     {"Warning!", "The amount of free space available on your startup disk is ",
      "decreasing. It's now below the limit you've chosen in Brenvik ", "preferences.", "", "Reference: Office",
      "Warning level: 20 GB", ""}},
    {"startup disk, empty reference, fractional limit",
     Variant::StartupDisk,
     {"", "ignored", 7.5},
     {"Warning!", "The amount of free space available on your startup disk is ",
      "decreasing. It's now below the limit you've chosen in Brenvik ", "preferences.", "", "Reference: ",
      "Warning level: 7.5 GB", ""}},
    {"other volume, name with blanks and punctuation",
     Variant::OtherVolume,
     {"Home", " Back-up: 2/3 ", 2.25},
     {"Warning!", "The amount of free space available on The Volume  Back-up: 2/3  is ",
      "decreasing. It's now below the limit you've chosen in Brenvik ", "preferences.", "", "Reference: Home",
      "Volume:  Back-up: 2/3 ", "Warning level: 2.25 GB", ""}},
};

TEST(WarningMailBody, IsTheVariantsLinesJoinedByCarriageReturns)
{
    // A fixed date, so the expected last line is the same for every case.
    const fw::Ref<fw::Date> date = fw::makeRef<fw::Date>(QDateTime(QDate(2024, 3, 9), QTime(14, 5)));
    for (const BodyCase& c : kBodies) {
        std::vector<std::string> lines = c.lines;
        lines.push_back(sentLine(*date));
        const fw::String body = WarningMail::body(c.variant, c.facts, *date);
        EXPECT_EQ(body.toUtf8(), joinedByCR(lines)) << c.what;
        // No line feed may appear anywhere: InStr returns 0 when Chr(10) is absent.
        EXPECT_EQ(fw::InStr(body, fw::Chr(10)), 0) << c.what;
    }
}

TEST(WarningMailMessage, HasTheSenderSubjectAndOneRecipient)
{
    // The second recipient string holds a display name and two addresses yet stays one recipient
    // entry. An empty reference leaves the subject ending in ": ".
    const struct {
        const char* reference;
        const char* recipient;
        const char* subject;
    } cases[] = {
        {"Office", "ann@example.invalid", "A Warning from Brenvik: Office"},
        {"", "Ann <ann@example.invalid>, bob@example.invalid", "A Warning from Brenvik: "},
    };
    for (const auto& c : cases) {
        const fw::Ref<fw::EmailMessage> mail = WarningMail::message(c.reference, "Warning!", c.recipient);
        EXPECT_EQ(mail->FromAddress().toUtf8(), WarningMail::kSender);
        EXPECT_EQ(mail->Subject().toUtf8(), c.subject);
        // ASSERT stops the case before the first recipient is indexed.
        ASSERT_EQ(mail->recipients().size(), 1u);
        EXPECT_EQ(mail->recipients()[0].toUtf8(), c.recipient);
        EXPECT_EQ(mail->BodyPlainText().toUtf8(), "Warning!");
    }
}

// Sending as a warning window does, on a client of its own, against a port where nothing
// listens: what matters here is what the client was given, not the delivery.
class WarningMailSend : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        // Listening and then closing yields a local port that nothing listens on afterwards, so
        // any connection attempt there fails.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        closedPort = closed.serverPort();
        closed.close();
        // These are the settings send reads. emailWarnSMTPpass is off to show that the account is
        // handed over even so.
        class brenvik::App& app = brenvik::App();
        app.emailWarn = true;
        app.emailMail = "ann@example.invalid";
        app.emailReference = "Office";
        app.emailSMTP = "127.0.0.1";
        app.smtpport = closedPort;
        app.emailUsername = "ann";
        app.emailPassword = "secret";
        app.emailWarnSMTPpass = false;
        app.UndreGrans = 20;
        app.UndreGransAndradiskar = 3.5;
        app.volnameforotherdrive = "Backup";
    }

    void TearDown() override
    {
        // The clock hook a test may set is cleared before the base TearDown, so later tests read
        // the real clock.
        fw::Date::setClock(nullptr);
        WindowsFixture::TearDown();
    }

    int32_t closedPort = 0;
};

TEST_F(WarningMailSend, GivesTheClientTheAccountAndQueuesTheMessageLast)
{
    const fw::Ref<fw::SMTPSocket> client = fw::makeRef<fw::SMTPSocket>();
    const fw::Ref<fw::EmailMessage> earlier = WarningMail::message("earlier", "x", "x@example.invalid");
    // A message queued beforehand shows that send appends to the queue rather than replacing it.
    client->Messages().push_back(earlier);
    WarningMail::send(Variant::OtherVolume, *client);

    EXPECT_EQ(client->Port(), closedPort);
    EXPECT_EQ(client->Address().toUtf8(), "127.0.0.1");
    // The authentication box of the preferences is off, yet the account is handed over.
    EXPECT_EQ(client->Username().toUtf8(), "ann");
    EXPECT_EQ(client->Password().toUtf8(), "secret");
    ASSERT_EQ(client->Messages().size(), 2u);
    EXPECT_EQ(client->Messages()[0], earlier);
    const fw::EmailMessage& mail = *client->Messages()[1];
    EXPECT_EQ(mail.Subject().toUtf8(), "A Warning from Brenvik: Office");
    EXPECT_EQ(mail.recipients().at(0).toUtf8(), "ann@example.invalid");
    const std::string body = mail.BodyPlainText().toUtf8();
    // The other-volume body takes volnameforotherdrive and UndreGransAndradiskar (3.5), not
    // UndreGrans.
    EXPECT_NE(body.find("\rVolume: Backup\rWarning level: 3.5 GB\r"), std::string::npos) << body;
    // send has started the exchange; DisconnectFromServer ends it before the test finishes.
    EXPECT_TRUE(client->isSending());
    client->DisconnectFromServer();
}

TEST_F(WarningMailSend, TakesTheDateAndTheTimeFromOneMoment)
{
    // The clock passes midnight between two readings: a mail that read it twice would pair the
    // old day's date with the new day's time.
    const QDateTime beforeMidnight(QDate(2024, 12, 31), QTime(23, 59, 59, 999));
    int readings = 0;
    // The first reading returns the last millisecond of the day, and every later reading returns
    // one millisecond past it, which falls in the new day.
    fw::Date::setClock([&] { return readings++ == 0 ? beforeMidnight : beforeMidnight.addMSecs(1); });
    const fw::Ref<fw::SMTPSocket> client = fw::makeRef<fw::SMTPSocket>();
    WarningMail::send(Variant::StartupDisk, *client);

    const fw::Ref<fw::Date> expected = fw::makeRef<fw::Date>(beforeMidnight);
    ASSERT_EQ(client->Messages().size(), 1u);
    const std::string body = client->Messages()[0]->BodyPlainText().toUtf8();
    // The text after the final \r must equal sentLine for the first reading alone, so date and
    // time come from one moment.
    EXPECT_EQ(body.substr(body.rfind('\r') + 1), sentLine(*expected));
    client->DisconnectFromServer();
}

} // namespace
