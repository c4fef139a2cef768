#pragma once

#include "EmailMessage.h"
#include "Ref.h"
#include "SmtpReplyParser.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

#include <deque>
#include <vector>

class QSslSocket;

namespace fw {

struct SmtpSettings {
    QString host;
    int port = 25;             // 0 to 65535 (checked by the session)
    bool implicitTls = false;  // TLS from the first byte, without STARTTLS
    QByteArray username;       // UTF-8; empty: no authentication
    QByteArray password;
    int stepTimeoutMs = 60000; // for the connection, the TLS handshake and every reply
    QList<QSslCertificate> extraCaCertificates;
};

// One message of a session: what goes on the wire and the message it came from. The message
// is let go when the session is detached, so a detached session holds no framework object.
struct SmtpMail {
    QByteArray sender;
    QList<QByteArray> recipients;
    QByteArray data; // dot-stuffed, with its terminating ".\r\n"
    Ref<EmailMessage> message;
};

// What a session tells its client. Calls come from the socket's signals on the main thread,
// never from inside a call into the session.
class SmtpSessionClient {
public:
    virtual void smtpConnected(const QString& greeting) = 0;
    // A message was accepted (code 0) or refused (the server's code and text). When `quiet`,
    // the client had asked to disconnect: the message leaves its queue but raises no event.
    virtual void smtpMessageDone(const Ref<EmailMessage>& message, int code, const QString& text,
                                 bool quiet) = 0;
    // The connection failed with a SocketErrorCode. `unfinished` are the messages the failed
    // exchange was sending; the session has let them go.
    virtual void smtpFailed(int errorCode, const std::vector<Ref<EmailMessage>>& unfinished) = 0;

protected:
    ~SmtpSessionClient() = default;
};

// One SMTP exchange, from the connection to QUIT: EHLO (HELO when refused), STARTTLS whenever
// offered, AUTH PLAIN or LOGIN when a user name is set, then each message in turn (MAIL, RCPT,
// DATA; RSET after a refusal), then QUIT. Every step has a time-out. A message refused by the
// server leaves the batch and the next one goes; a refusal of the whole session (greeting,
// HELO, STARTTLS, AUTH) refuses every message; a connection failure ends the session.
//
// The session owns its socket and deletes itself (deleteLater) once finished. The client may
// detach it at any time, even from inside one of its calls: the session then goes on to the
// end of its batch on its own and calls nobody. Main thread only.
class SmtpSession : public QObject {
    Q_OBJECT
public:
    SmtpSession(SmtpSettings settings, SmtpSessionClient* client);
    ~SmtpSession() override;

    // Connects (outcome through the client, never from inside this call).
    void start();
    // Adds a message to the batch; false once the session takes no more (quitting, finished).
    bool addMail(SmtpMail mail);
    bool isInBatch(const EmailMessage* message) const;
    // DisconnectFromServer: no further events, QUIT as soon as the dialogue allows, close.
    void quit();
    // The client goes away: no further calls; the batch is finished on its own.
    void detach();
    bool isFinished() const { return m_step == Step::Finished; }
    const SmtpSettings& settings() const { return m_settings; }

private:
    enum class Step {
        Idle, Connecting, Greeting, Ehlo, Helo, StartTls, TlsHandshake, AuthPlain, AuthLogin,
        AuthLoginUser, AuthLoginPassword, MailFrom, RcptTo, Data, DataEnd, Rset, Quit, Finished,
    };

    void connectSocket();
    void onEncrypted();
    void onReadyRead();
    void onSocketError();
    void onDisconnected();
    void onTimeout();

    void handleReply(const SmtpReply& reply);
    void handleGreeting(const SmtpReply& reply);
    void handleHello(Step step, const SmtpReply& reply);
    void handleStartTls(const SmtpReply& reply);
    void handleAuth(Step step, const SmtpReply& reply);
    void handleTransaction(Step step, const SmtpReply& reply);

    void sendHello(const char* verb);
    void afterHello();
    void startAuth();
    void nextMail();
    void sendRecipientOrData();
    void finishMail(int code, const QString& text);
    void refuseSession(const SmtpReply& reply);
    void sendQuit();
    void send(const QByteArray& line, Step next);
    void fail(int errorCode);
    void finish(bool graceful);

    void handleReplyWhileQuitting(const SmtpReply& reply);
    void refuseMail(const SmtpReply& reply);
    void restartTimer();
    bool awaitsReply() const;
    QByteArray helloName() const;

    SmtpSettings m_settings;
    SmtpSessionClient* m_client;
    QSslSocket* m_socket = nullptr;
    QTimer m_stepTimer;
    SmtpReplyParser m_parser;
    Step m_step = Step::Idle;
    bool m_quitting = false;   // the client asked to disconnect: no more events
    bool m_closing = false;    // QUIT is on its way or the session failed: no more mail
    bool m_greeted = false;
    bool m_encrypted = false;
    bool m_reading = false;
    bool m_offersStartTls = false;
    QList<QByteArray> m_authMechanisms;
    std::deque<SmtpMail> m_batch;
    qsizetype m_nextRecipient = 0;
};

} // namespace fw
