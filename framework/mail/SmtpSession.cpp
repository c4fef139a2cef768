/*
 * Runs one SMTP dialogue over a QSslSocket as a state machine held in m_step: send writes a
 * command, records the step whose reply is awaited and re-arms the single-shot step timer.
 * onReadyRead feeds the socket's bytes to the parser and passes each reply to handleReply, or to
 * handleReplyWhileQuitting once quit was asked; both set the session Idle before dispatching on
 * the old step. Calls into the client may quit or detach the session, so the handlers check that
 * m_step is still Idle before sending the next command. Every end goes through finish, which stops
 * the timer, cuts the socket's signals, closes it and schedules the session's deletion; fail also
 * hands the client the messages still in the batch.
 */
#include "SmtpSession.h"

#include "SocketErrorCode.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace fw {

namespace {

// Bytes read from the socket per pass of the reading loop.
constexpr qint64 kReadChunk = 4096;
// Caps the socket's own read buffer at 64 KiB, so a server sending without pause cannot make it
// grow further.
constexpr qint64 kSocketBufferBytes = 64 * 1024;

// Maps Qt's socket errors to SocketErrorCode values; any error not listed becomes OpenFailed.
int errorCodeFor(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return SocketErrorCode::NameNotResolved;
    case QAbstractSocket::AddressInUseError:
        return SocketErrorCode::AddressInUse;
    case QAbstractSocket::SocketResourceError:
        return SocketErrorCode::OutOfMemory;
    case QAbstractSocket::SocketTimeoutError:
        return SocketErrorCode::TimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return SocketErrorCode::TlsFailure;
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
        return SocketErrorCode::ConnectionLost;
    case QAbstractSocket::OperationError:
    case QAbstractSocket::UnsupportedSocketOperationError:
        return SocketErrorCode::InvalidState;
    default:
        return SocketErrorCode::OpenFailed;
    }
}

QString textOf(const SmtpReply& reply)
{
    return QString::fromUtf8(reply.text());
}

} // namespace

SmtpSession::SmtpSession(SmtpSettings settings, SmtpSessionClient* client)
    : m_settings(std::move(settings)), m_client(client)
{
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &SmtpSession::onTimeout);
}

SmtpSession::~SmtpSession()
{
    // The signals are cut before abort so that closing the socket calls no handler of a session
    // being destroyed.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void SmtpSession::start()
{
    m_step = Step::Connecting;
    int failure = 0;
    // Example: port 70000 gives InvalidPort and a host of only spaces gives NameNotResolved, both
    // reported later through the queued fail.
    if (m_settings.port < 0 || m_settings.port > 65535)
        failure = SocketErrorCode::InvalidPort;
    else if (m_settings.host.trimmed().isEmpty())
        failure = SocketErrorCode::NameNotResolved;
    if (failure == 0) {
        connectSocket();
        return;
    }
    // The caller learns of the failure through the event loop, as of any other.
    QMetaObject::invokeMethod(this, [this, failure] { fail(failure); }, Qt::QueuedConnection);
}

void SmtpSession::connectSocket()
{
    // The socket is a child of the session, so it goes when the session is deleted.
    m_socket = new QSslSocket(this);
    m_socket->setReadBufferSize(kSocketBufferBytes);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!m_settings.extraCaCertificates.isEmpty())
        tls.addCaCertificates(m_settings.extraCaCertificates);
    m_socket->setSslConfiguration(tls);
    // The server's certificate is checked against the configured host name, with the system's
    // authorities plus any extra ones.
    m_socket->setPeerVerifyName(m_settings.host);

    connect(m_socket, &QAbstractSocket::connected, this, [this] {
        // Only a plain connection moves on here; with implicit TLS the step is TlsHandshake and
        // the greeting is awaited only after onEncrypted.
        if (m_step == Step::Connecting) {
            m_step = Step::Greeting;
            restartTimer();
        }
    });
    connect(m_socket, &QSslSocket::encrypted, this, &SmtpSession::onEncrypted);
    connect(m_socket, &QIODevice::readyRead, this, &SmtpSession::onReadyRead);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &SmtpSession::onSocketError);
    connect(m_socket, &QAbstractSocket::disconnected, this, &SmtpSession::onDisconnected);
    // A long upload is progress: the time-out counts from the last bytes that went out.
    connect(m_socket, &QIODevice::bytesWritten, this, [this] {
        if (m_step == Step::DataEnd)
            restartTimer();
    });

    // start has already kept the port within 0 to 65535, so the cast keeps its value.
    const auto port = static_cast<quint16>(m_settings.port);
    if (m_settings.implicitTls) {
        m_step = Step::TlsHandshake;
        m_socket->connectToHostEncrypted(m_settings.host, port);
    } else {
        m_socket->connectToHost(m_settings.host, port);
    }
    // This first period covers the connection and, with implicit TLS, the handshake too.
    restartTimer();
}

bool SmtpSession::addMail(SmtpMail mail)
{
    // m_closing is set once QUIT is sent, the session refused or it ended, so no message joins a
    // batch that will not be sent.
    if (m_closing || m_quitting || isFinished())
        return false;
    m_batch.push_back(std::move(mail));
    return true;
}

bool SmtpSession::isInBatch(const EmailMessage* message) const
{
    for (const SmtpMail& mail : m_batch) {
        if (mail.message.get() == message)
            return true;
    }
    return false;
}

void SmtpSession::quit()
{
    if (m_quitting || isFinished())
        return;
    m_quitting = true;
    // Setting m_quitting first keeps fail and finishMail from raising client events from here on.
    switch (m_step) {
    case Step::Idle:
        // Between two commands: only reachable from inside a call to the client.
        sendQuit();
        break;
    case Step::Ehlo: case Step::Helo: case Step::AuthPlain: case Step::AuthLogin:
    case Step::AuthLoginUser: case Step::AuthLoginPassword: case Step::MailFrom:
    case Step::RcptTo: case Step::DataEnd: case Step::Rset: case Step::Quit:
        // The reply on its way is awaited (it may tell whether a message went), then QUIT.
        break;
    // Connecting, Greeting, StartTls, TlsHandshake and Data end at once without QUIT; their reply
    // would tell nothing about a message having gone.
    default:
        finish(false);
        break;
    }
}

void SmtpSession::detach()
{
    m_client = nullptr;
    // Dropping the references leaves the detached session holding no framework object; the wire
    // data stays, so the batch can still be sent.
    for (SmtpMail& mail : m_batch)
        mail.message = nullptr;
    if (!isFinished())
        setParent(QCoreApplication::instance()); // goes with the application at the latest
}

void SmtpSession::onEncrypted()
{
    m_encrypted = true;
    if (m_step != Step::TlsHandshake)
        return;
    // After STARTTLS the capabilities are asked again over the encrypted channel; m_encrypted
    // keeps handleHello from offering STARTTLS twice. With implicit TLS nothing was greeted yet,
    // so the greeting is awaited now.
    if (m_greeted) {
        sendHello("EHLO");
    } else {
        m_step = Step::Greeting;
        restartTimer();
    }
}

void SmtpSession::onReadyRead()
{
    if (m_reading || isFinished())
        return; // a client's nested event loop: the outer call goes on reading
    m_reading = true;
    while (m_socket && !isFinished() && m_socket->bytesAvailable() > 0) {
        const QByteArray chunk = m_socket->read(kReadChunk);
        // A parser error is sticky, so the session ends as InvalidState.
        if (m_parser.feed(std::string_view(chunk.constData(), chunk.size()))
            != SmtpReplyParser::Status::Ok) {
            fail(SocketErrorCode::InvalidState);
            break;
        }
        while (!isFinished() && m_parser.hasReply()) {
            const SmtpReply reply = m_parser.takeReply();
            // Without pipelining, one command has one reply: anything more breaks the protocol.
            if (!awaitsReply() || m_parser.hasPendingInput()) {
                fail(SocketErrorCode::InvalidState);
                break;
            }
            // The reply has come, so the timer stops; the next send re-arms it.
            m_stepTimer.stop();
            if (m_quitting)
                handleReplyWhileQuitting(reply);
            else
                handleReply(reply);
        }
    }
    m_reading = false;
}

void SmtpSession::handleReply(const SmtpReply& reply)
{
    // Between two commands the session is Idle: a call to the client may quit or detach it.
    const Step step = std::exchange(m_step, Step::Idle);
    switch (step) {
    case Step::Greeting:
        handleGreeting(reply);
        break;
    case Step::Ehlo:
    case Step::Helo:
        handleHello(step, reply);
        break;
    case Step::StartTls:
        handleStartTls(reply);
        break;
    case Step::AuthPlain: case Step::AuthLogin: case Step::AuthLoginUser:
    case Step::AuthLoginPassword:
        handleAuth(step, reply);
        break;
    // QUIT's reply ends the session gracefully whatever its code.
    case Step::Quit:
        finish(true);
        break;
    default:
        // MailFrom, RcptTo, Data, DataEnd and Rset fall here.
        handleTransaction(step, reply);
        break;
    }
}

void SmtpSession::handleReplyWhileQuitting(const SmtpReply& reply)
{
    const Step step = std::exchange(m_step, Step::Idle);
    if (step == Step::Quit) {
        finish(true);
        return;
    }
    // A reply to the message body still tells its outcome; it is reported with quiet set, since
    // m_quitting is true, and code 0 when accepted.
    if (step == Step::DataEnd && !m_batch.empty())
        finishMail(reply.isPositive() ? 0 : reply.code, textOf(reply));
    sendQuit();
}

void SmtpSession::handleGreeting(const SmtpReply& reply)
{
    // A 4xx or 5xx greeting such as 554 refuses every message; any other code than 220, 250 say,
    // breaks the protocol.
    if (reply.code != 220) {
        reply.isRefusal() ? refuseSession(reply) : fail(SocketErrorCode::InvalidState);
        return;
    }
    m_greeted = true;
    if (m_client)
        m_client->smtpConnected(textOf(reply));
    if (m_step == Step::Idle) // the client may have disconnected meanwhile
        sendHello("EHLO");
}

void SmtpSession::handleHello(Step step, const SmtpReply& reply)
{
    const bool extended = step == Step::Ehlo;
    if (reply.isRefusal()) {
        // A server that refuses EHLO gets HELO; a refused HELO refuses the session.
        extended ? sendHello("HELO") : refuseSession(reply);
        return;
    }
    if (!reply.isPositive()) {
        fail(SocketErrorCode::InvalidState);
        return;
    }
    // Reset because the EHLO after STARTTLS replaces what the first one said.
    m_offersStartTls = false;
    m_authMechanisms.clear();
    // The first line carries the server's name, so capabilities start at the second; after HELO
    // none are read.
    for (size_t i = 1; extended && i < reply.lines.size(); ++i) {
        const QList<QByteArray> words =
            QByteArray::fromStdString(reply.lines[i]).toUpper().replace('=', ' ').split(' ');
        if (words.first() == "STARTTLS")
            m_offersStartTls = true;
        else if (words.first() == "AUTH")
            m_authMechanisms += words.mid(1);
    }
    if (m_offersStartTls && !m_encrypted)
        send("STARTTLS", Step::StartTls);
    else
        afterHello();
}

void SmtpSession::handleStartTls(const SmtpReply& reply)
{
    if (reply.isRefusal()) {
        refuseSession(reply);
        return;
    }
    // Bytes that came with or after the go-ahead were not protected by TLS: refuse them.
    if (reply.code != 220 || m_parser.hasPendingInput() || m_socket->bytesAvailable() > 0) {
        fail(SocketErrorCode::InvalidState);
        return;
    }
    // Nothing parsed from the plain stream carries over into the encrypted one; the timer now
    // covers the handshake.
    m_parser.reset();
    m_step = Step::TlsHandshake;
    restartTimer();
    m_socket->startClientEncryption();
}

void SmtpSession::afterHello()
{
    // Without a user name the messages go straight after the greeting exchange.
    if (m_settings.username.isEmpty())
        nextMail();
    else
        startAuth();
}

void SmtpSession::startAuth()
{
    // PLAIN when offered, else LOGIN when offered; with neither, PLAIN lets the server answer.
    if (!m_authMechanisms.contains("PLAIN") && m_authMechanisms.contains("LOGIN")) {
        send("AUTH LOGIN", Step::AuthLogin);
        return;
    }
    // Example: user "a", password "b" gives the bytes NUL a NUL b, sent as "AUTH PLAIN AGEAYg==".
    const QByteArray credentials = '\0' + m_settings.username + '\0' + m_settings.password;
    send("AUTH PLAIN " + credentials.toBase64(), Step::AuthPlain);
}

void SmtpSession::handleAuth(Step step, const SmtpReply& reply)
{
    if (reply.isRefusal()) {
        refuseSession(reply);
        return;
    }
    // AUTH LOGIN and the user name expect a 334 prompt; AUTH PLAIN and the password expect a 2xx.
    // A refusal such as 535 refuses every message.
    const bool final = step == Step::AuthPlain || step == Step::AuthLoginPassword;
    if (final ? !reply.isPositive() : !reply.isIntermediate()) {
        fail(SocketErrorCode::InvalidState);
        return;
    }
    if (step == Step::AuthLogin)
        send(m_settings.username.toBase64(), Step::AuthLoginUser);
    else if (step == Step::AuthLoginUser)
        send(m_settings.password.toBase64(), Step::AuthLoginPassword);
    else
        nextMail();
}

void SmtpSession::nextMail()
{
    // An empty batch, or a quit asked for from a client call, ends with QUIT.
    if (m_batch.empty() || m_quitting) {
        sendQuit();
        return;
    }
    m_nextRecipient = 0;
    send("MAIL FROM:<" + m_batch.front().sender + ">", Step::MailFrom);
}

void SmtpSession::sendRecipientOrData()
{
    const SmtpMail& mail = m_batch.front();
    // Example with two recipients: MAIL FROM's 250 sends the first RCPT TO, its 250 the second,
    // the next 250 sends DATA.
    if (m_nextRecipient < mail.recipients.size())
        send("RCPT TO:<" + mail.recipients[m_nextRecipient++] + ">", Step::RcptTo);
    else
        send("DATA", Step::Data);
}

void SmtpSession::handleTransaction(Step step, const SmtpReply& reply)
{
    if (step == Step::Rset) {
        // A refused RSET ends the dialogue rather than risk a transaction left open.
        reply.isPositive() ? nextMail() : sendQuit();
        return;
    }
    if (reply.isRefusal()) {
        // A refused MAIL FROM, RCPT TO or DATA refuses the whole message, even when other
        // recipients were accepted, and RSET follows; a refused body only ends the message.
        step == Step::DataEnd ? finishMail(reply.code, textOf(reply)) : refuseMail(reply);
        if (step == Step::DataEnd && m_step == Step::Idle)
            nextMail();
        return;
    }
    if (step == Step::Data && reply.code == 354) {
        // The body goes out in one write; the bytesWritten handler keeps re-arming the timer while
        // it drains.
        m_step = Step::DataEnd;
        m_socket->write(m_batch.front().data);
        restartTimer();
    } else if (step == Step::Data || !reply.isPositive()) {
        fail(SocketErrorCode::InvalidState);
    } else if (step == Step::DataEnd) {
        finishMail(0, {});
        if (m_step == Step::Idle)
            nextMail();
    } else {
        sendRecipientOrData();
    }
}

void SmtpSession::finishMail(int code, const QString& text)
{
    // The message leaves the batch before the client hears of it, so isInBatch no longer finds it
    // during the call.
    SmtpMail done = std::move(m_batch.front());
    m_batch.pop_front();
    if (m_client)
        m_client->smtpMessageDone(done.message, code, text, m_quitting);
}

void SmtpSession::refuseMail(const SmtpReply& reply)
{
    finishMail(reply.code, textOf(reply));
    // RSET goes only when the client's call did not quit or end the session.
    if (m_step == Step::Idle)
        send("RSET", Step::Rset);
}

void SmtpSession::refuseSession(const SmtpReply& reply)
{
    m_closing = true;
    // Every message of the batch is refused; a call to the client may end the session.
    for (size_t n = m_batch.size(); n > 0 && !m_batch.empty() && !isFinished(); --n)
        finishMail(reply.code, textOf(reply));
    if (m_step == Step::Idle)
        sendQuit();
}

void SmtpSession::sendHello(const char* verb)
{
    send(QByteArray(verb) + " " + helloName(), verb[0] == 'E' ? Step::Ehlo : Step::Helo);
}

void SmtpSession::sendQuit()
{
    m_closing = true;
    send("QUIT", Step::Quit);
}

void SmtpSession::send(const QByteArray& line, Step next)
{
    // The step is set before writing, so a reply is always matched to the command it answers.
    m_step = next;
    m_socket->write(line + "\r\n");
    restartTimer();
}

void SmtpSession::onSocketError()
{
    if (isFinished())
        return;
    // After QUIT or a quit request, a failing connection ends the session without an event.
    if (m_step == Step::Quit || m_quitting) {
        finish(false);
        return;
    }
    const auto error = m_socket->error();
    fail(error == QAbstractSocket::RemoteHostClosedError ? SocketErrorCode::ConnectionLost
                                                         : errorCodeFor(error));
}

void SmtpSession::onDisconnected()
{
    if (isFinished())
        return;
    if (m_step == Step::Quit || m_quitting)
        finish(false);
    else
        fail(SocketErrorCode::ConnectionLost);
}

void SmtpSession::onTimeout()
{
    // The timer runs in every step, the connection included, so it ends a session stuck anywhere.
    if (m_step == Step::Quit || m_quitting)
        finish(false);
    else
        fail(SocketErrorCode::TimedOut);
}

void SmtpSession::fail(int errorCode)
{
    if (isFinished())
        return;
    std::vector<Ref<EmailMessage>> unfinished;
    for (SmtpMail& mail : m_batch)
        unfinished.push_back(std::move(mail.message));
    m_batch.clear();
    // The client is taken before finish, and the call comes after it, so the session is already
    // finished when the client hears of the failure.
    SmtpSessionClient* client = m_quitting ? nullptr : m_client;
    finish(false);
    if (client)
        client->smtpFailed(errorCode, unfinished);
}

void SmtpSession::finish(bool graceful)
{
    if (isFinished())
        return;
    m_step = Step::Finished;
    m_closing = true;
    m_stepTimer.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        // A graceful end lets written bytes such as QUIT go out before closing; abort drops them.
        graceful ? m_socket->disconnectFromHost() : m_socket->abort();
    }
    // Deleting later keeps the session alive through the signal handler or client call that is
    // running.
    deleteLater();
}

void SmtpSession::restartTimer()
{
    m_stepTimer.start(m_settings.stepTimeoutMs);
}

bool SmtpSession::awaitsReply() const
{
    switch (m_step) {
    // In these steps no command waits for a reply, so any reply then breaks the protocol.
    case Step::Idle: case Step::Connecting: case Step::TlsHandshake: case Step::Finished:
        return false;
    default:
        return true;
    }
}

QByteArray SmtpSession::helloName() const
{
    // An address literal names this machine without giving its host name away.
    const QHostAddress local = m_socket->localAddress();
    bool isIpv4 = false;
    const quint32 ipv4 = local.toIPv4Address(&isIpv4);
    // An IPv4 address, one mapped into IPv6 included, is given in IPv4 form; any other address
    // gets the IPv6 tag.
    if (isIpv4)
        return "[" + QHostAddress(ipv4).toString().toLatin1() + "]";
    return "[IPv6:" + local.toString().toLatin1() + "]";
}

} // namespace fw
