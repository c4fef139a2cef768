#pragma once

#include "Control.h"
#include "EmailMessage.h"
#include "Event.h"
#include "Ref.h"
#include "SmtpSession.h"
#include "String.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>

#include <vector>

namespace fw {

// The framework's SMTP client (class "SMTPSocket"), a control without a widget that a window
// keeps in its control list.
//
// SendMail sends every message of the queue Messages to Address at Port (0 means 25; 465 means
// TLS from the first byte), asynchronously on the main thread's event loop. A message leaves
// the queue once it was sent, refused by the server, or lost with a failed connection, so a
// message is never tried twice; one that the exchange has not reached when
// DisconnectFromServer ends it stays queued. Events, on the main thread and never from inside
// SendMail or DisconnectFromServer:
//   ConnectionEstablished(greeting)  the server's greeting arrived
//   MailSent                         the server accepted a message
//   ServerError(code, text, message) the server refused a message (or the whole exchange)
//   Error                            the connection failed; the code is in LastErrorCode
//                                    (a SocketErrorCode)
// When the control goes away (its window closed) while a send runs, the send finishes on its
// own and raises no event.
class SMTPSocket : public Control, private SmtpSessionClient {
public:
    static constexpr int32_t kDefaultPort = 25;
    static constexpr int32_t kImplicitTlsPort = 465;
    static constexpr int kDefaultStepTimeoutMs = 60000;

    Event<void(const String& greeting)> ConnectionEstablished;
    Event<void()> MailSent;
    Event<void(int32_t code, const String& text, const Ref<EmailMessage>& message)> ServerError;
    Event<void()> Error;

    SMTPSocket();
    explicit SMTPSocket(const ClassInfo& cls);
    ~SMTPSocket() override;

    const String& Address() const { return m_address; }
    void setAddress(const String& value) { m_address = value; }
    int32_t Port() const { return m_port; }
    void setPort(int32_t value) { m_port = value; }
    const String& Username() const { return m_username; }
    void setUsername(const String& value) { m_username = value; }
    const String& Password() const { return m_password; }
    void setPassword(const String& value) { m_password = value; }
    int32_t LastErrorCode() const { return m_lastErrorCode; }

    // The queue: append to send with the next SendMail.
    std::vector<Ref<EmailMessage>>& Messages() { return m_messages; }
    const std::vector<Ref<EmailMessage>>& Messages() const { return m_messages; }

    void SendMail();
    // Ends the exchange (QUIT once the reply on its way is in) and lets the connection close.
    // No event follows. Safe at any time, and twice.
    void DisconnectFromServer();

    // How long each step (connection, TLS handshake, each reply) may take.
    int stepTimeoutMs() const { return m_stepTimeoutMs; }
    void setStepTimeoutMs(int value) { m_stepTimeoutMs = value; }
    // The port on which TLS starts with the first byte (465; tests pick their server's).
    void setImplicitTlsPort(int32_t value) { m_implicitTlsPort = value; }
    // Certificate authorities trusted besides the system's (a private server's own).
    void setExtraCaCertificates(const QList<QSslCertificate>& certificates);
    // True while an exchange of this control is running.
    bool isSending() const;

    const PropertyTable& properties() const override;
    static Object* createForClass(const ClassInfo& cls);

private:
    void smtpConnected(const QString& greeting) override;
    void smtpMessageDone(const Ref<EmailMessage>& message, int code, const QString& text,
                         bool quiet) override;
    void smtpFailed(int errorCode, const std::vector<Ref<EmailMessage>>& unfinished) override;

    SmtpSettings settings() const;
    bool isInAnySession(const EmailMessage* message) const;
    void removeFromQueue(const EmailMessage* message);
    void pruneSessions();
    Ref<SMTPSocket> keepAlive();

    String m_address;
    int32_t m_port = 0;
    String m_username;
    String m_password;
    int32_t m_lastErrorCode = 0;
    int m_stepTimeoutMs = kDefaultStepTimeoutMs;
    int32_t m_implicitTlsPort = kImplicitTlsPort;
    QList<QSslCertificate> m_extraCaCertificates;
    std::vector<Ref<EmailMessage>> m_messages;
    // The running exchanges; only the newest may take more messages, older ones are ending.
    std::vector<QPointer<SmtpSession>> m_sessions;
};

} // namespace fw
