#pragma once

#include "ClassInfo.h"
#include "Object.h"
#include "String.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <vector>

namespace fw {

// A message as it goes to an SMTP server: the envelope and the CRLF text of the message
// (before the dot-stuffing of the DATA command).
struct ComposedMessage {
    QByteArray sender;             // the envelope's reverse path, possibly empty
    QList<QByteArray> recipients;  // the envelope's forward paths, one per AddRecipient
    QByteArray content;            // header fields, a blank line, the body; CRLF line ends
};

// The framework's e-mail message (class "EmailMessage"): a sender, a subject, recipients and a
// plain-text body. It is sent as UTF-8 text/plain with Date, Message-ID and MIME-Version.
// CR and LF are removed from every header value and address, so no value can add a header
// field or an SMTP command; non-ASCII header text goes as encoded words. The body's line ends
// (CR, LF or CRLF) all go as CRLF. Main thread only.
class EmailMessage : public Object {
public:
    EmailMessage();
    explicit EmailMessage(const ClassInfo& cls);

    const String& FromAddress() const { return m_fromAddress; }
    void setFromAddress(const String& value) { m_fromAddress = value; }
    const String& Subject() const { return m_subject; }
    void setSubject(const String& value) { m_subject = value; }
    const String& BodyPlainText() const { return m_body; }
    void setBodyPlainText(const String& value) { m_body = value; }

    // Adds one recipient: "addr", "<addr>" or "Name <addr>", taken as one address.
    void AddRecipient(const String& address) { m_recipients.push_back(address); }
    const std::vector<String>& recipients() const { return m_recipients; }

    // The message as it goes out at `moment`, with a new Message-ID.
    ComposedMessage compose(const QDateTime& moment) const;

    static Object* createForClass(const ClassInfo& cls);

private:
    QByteArray headerBlock(const QDateTime& moment, const QByteArray& body) const;

    String m_fromAddress;
    String m_subject;
    String m_body;
    std::vector<String> m_recipients;
};

} // namespace fw
