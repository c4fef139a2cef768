/*
 * Turns an EmailMessage's fields into the envelope and CRLF text that an SMTP client sends. Every
 * header value and address is converted to UTF-8 and stripped of CR and LF by headerValue, then
 * handed to MimeText for folding, quoting or encoding. The body is normalized to CRLF lines and
 * goes either unchanged or as quoted-printable.
 */
#include "EmailMessage.h"

#include "ClassTable.h"
#include "MimeText.h"

#include <QRandomGenerator>

namespace fw {

namespace {

// A reserved domain: the Message-ID names no real site.
constexpr char kMessageIdDomain[] = "brenvik.invalid";

QByteArray utf8(const String& text)
{
    return QByteArray::fromStdString(text.toUtf8());
}

QByteArray headerValue(const String& text)
{
    return MimeText::withoutLineBreaks(utf8(text));
}

// Sixteen bytes from the system generator become 32 hex digits before the reserved domain, so each
// compose gets a new identifier.
QByteArray newMessageId()
{
    quint64 random[2];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray bytes(reinterpret_cast<const char*>(random), sizeof random);
    return "<" + bytes.toHex() + "@" + kMessageIdDomain + ">";
}

} // namespace

EmailMessage::EmailMessage() : EmailMessage(ClassTable::instance().require("EmailMessage")) {}

EmailMessage::EmailMessage(const ClassInfo& cls) : Object(cls) {}

Object* EmailMessage::createForClass(const ClassInfo& cls)
{
    return new EmailMessage(cls);
}

ComposedMessage EmailMessage::compose(const QDateTime& moment) const
{
    ComposedMessage composed;
    composed.sender = MimeText::envelopeAddress(headerValue(m_fromAddress));
    for (const String& recipient : m_recipients)
        composed.recipients.push_back(MimeText::envelopeAddress(headerValue(recipient)));

    const QByteArray body = MimeText::crlfLines(utf8(m_body));
    // headerBlock ends with its own CRLF, so this extra one is the blank line between the header
    // fields and the body.
    composed.content = headerBlock(moment, body) + "\r\n";
    // The same test picks the Content-Transfer-Encoding label in headerBlock, so the label and the
    // body's actual encoding always agree.
    composed.content += MimeText::isSevenBitSafe(body) ? body : MimeText::quotedPrintable(body);
    return composed;
}

QByteArray EmailMessage::headerBlock(const QDateTime& moment, const QByteArray& body) const
{
    QList<QByteArray> to;
    for (const String& recipient : m_recipients)
        to.push_back(headerValue(recipient));

    QByteArray block;
    block += MimeText::headerField("Date", moment.toString(Qt::RFC2822Date).toLatin1());
    block += MimeText::addressField("From", {headerValue(m_fromAddress)});
    // With no recipients there is no To field; the envelope's recipient list is then empty as
    // well.
    if (!to.isEmpty())
        block += MimeText::addressField("To", to);
    block += MimeText::headerField("Subject", headerValue(m_subject));
    block += MimeText::headerField("Message-ID", newMessageId());
    block += MimeText::headerField("MIME-Version", "1.0");
    block += MimeText::headerField("Content-Type", "text/plain; charset=UTF-8");
    block += MimeText::headerField("Content-Transfer-Encoding",
                                   MimeText::isSevenBitSafe(body) ? "7bit" : "quoted-printable");
    return block;
}

} // namespace fw
