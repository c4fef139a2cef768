/*
 * Composes an EmailMessage at one fixed moment and reads the result back with MessageParts, a
 * reader written apart from the composer. The tests check header values and the Date format, the
 * MIME fields, CRLF body lines and a distinct Message-ID per composition. They also check that
 * line breaks are removed from header values and envelope addresses, and that non-ASCII text is
 * encoded yet reads back the same. The fixture builds one message with a sender, a subject and one
 * recipient, and each test changes it before composing.
 */
#include "EmailMessage.h"
#include "MessageParts.h"
#include "Ref.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using fw::EmailMessage;
using fw::Ref;

namespace {

// A fixed moment with an offset of 3600 seconds makes the Date field predictable. The expected
// value shows the offset written as "+0100".
const QDateTime kMoment(QDate(2024, 2, 29), QTime(23, 59, 58), QTimeZone(3600));

class EmailMessageTest : public testing::Test {
protected:
    EmailMessageTest() : message(fw::makeRef<EmailMessage>())
    {
        message->setFromAddress("Brenvik <noreply@brenvik.invalid>");
        message->setSubject("A Warning from Brenvik: Office");
        message->AddRecipient("user@example.invalid");
    }

    // Only the message content is parsed here; the envelope sender and recipients are checked
    // separately through compose.
    MessageParts composed() const { return MessageParts::parse(message->compose(kMoment).content); }

    Ref<EmailMessage> message;
};

TEST_F(EmailMessageTest, HeadersOfAPlainTextMessage)
{
    message->setBodyPlainText("Warning!\rThe amount of free space");
    const MessageParts parts = composed();
    ASSERT_FALSE(parts.malformed);
    EXPECT_EQ(parts.raw("From"), "Brenvik <noreply@brenvik.invalid>");
    EXPECT_EQ(parts.raw("To"), "user@example.invalid");
    EXPECT_EQ(parts.value("Subject"), "A Warning from Brenvik: Office");
    EXPECT_EQ(parts.raw("Date"), "29 Feb 2024 23:59:58 +0100");
    EXPECT_EQ(parts.raw("MIME-Version"), "1.0");
    EXPECT_EQ(parts.raw("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(parts.raw("Content-Transfer-Encoding"), "7bit");
    EXPECT_TRUE(parts.raw("Message-ID").endsWith("@brenvik.invalid>"));
    EXPECT_TRUE(parts.raw("Message-ID").startsWith("<"));
    // The lone CR in the body becomes a CRLF line end.
    EXPECT_EQ(parts.body, "Warning!\r\nThe amount of free space");
}

TEST_F(EmailMessageTest, EveryMessageGetsItsOwnId)
{
    const MessageParts first = composed();
    const MessageParts second = composed();
    EXPECT_NE(first.raw("Message-ID"), second.raw("Message-ID"));
}

TEST_F(EmailMessageTest, LineBreaksInHeaderValuesAddNoField)
{
    message->setSubject("Office\r\nBcc: victim@example.invalid");
    message->setFromAddress("Brenvik\r\nX-Evil: 1 <noreply@brenvik.invalid>");
    const MessageParts parts = composed();
    ASSERT_FALSE(parts.malformed);
    EXPECT_EQ(parts.count("Subject"), 1);
    EXPECT_EQ(parts.count("Bcc"), 0);
    EXPECT_EQ(parts.count("X-Evil"), 0);
    // The CR LF is removed rather than replaced, so the injected text stays inside the one Subject
    // value and adds no field.
    EXPECT_EQ(parts.value("Subject"), "OfficeBcc: victim@example.invalid");
}

TEST_F(EmailMessageTest, EnvelopeCarriesNoLineBreak)
{
    message->AddRecipient("a@example.invalid>\r\nRCPT TO:<victim@example.invalid");
    const fw::ComposedMessage mail = message->compose(kMoment);
    // The envelope sender is only the address inside the angle brackets of the From value.
    EXPECT_EQ(mail.sender, "noreply@brenvik.invalid");
    ASSERT_EQ(mail.recipients.size(), 2);
    EXPECT_EQ(mail.recipients[0], "user@example.invalid");
    // The second recipient stays a single envelope entry, with its line breaks gone.
    EXPECT_FALSE(mail.recipients[1].contains('\r'));
    EXPECT_FALSE(mail.recipients[1].contains('\n'));
}

TEST_F(EmailMessageTest, NonAsciiTextIsEncodedAndReadsBack)
{
    const QString subject = QStringLiteral("Varning från Brenvik: Källaren – €");
    const QString body = QStringLiteral("Rad ett: åäö\rRad två: ") + QString(1200, QChar(u'x'));
    message->setSubject(fw::String(subject.toStdString()));
    message->setBodyPlainText(fw::String(body.toStdString()));
    const QByteArray content = message->compose(kMoment).content;
    // Everything before the first blank line is the header, and it must be pure ASCII even though
    // the subject holds å, ä and €.
    for (char c : content.left(content.indexOf("\r\n\r\n")))
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "header bytes stay ASCII";
    const MessageParts parts = MessageParts::parse(content);
    EXPECT_EQ(parts.raw("Content-Transfer-Encoding"), "quoted-printable");
    EXPECT_EQ(parts.value("Subject"), subject);
    // The body is expected back after quoted-printable decoding, with each CR turned into CRLF.
    EXPECT_EQ(QString::fromUtf8(parts.body), QString(body).replace(u'\r', QStringLiteral("\r\n")));
}

TEST_F(EmailMessageTest, NoRecipientMeansNoToField)
{
    // For a message with nothing set, there is no To field at all, while From is present with an
    // empty value.
    fw::Ref<EmailMessage> bare = fw::makeRef<EmailMessage>();
    const MessageParts parts = MessageParts::parse(bare->compose(kMoment).content);
    EXPECT_FALSE(parts.malformed);
    EXPECT_EQ(parts.count("To"), 0);
    EXPECT_EQ(parts.raw("From"), "");
}

} // namespace
