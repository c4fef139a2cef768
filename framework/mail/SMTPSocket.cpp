/*
 * Queues EmailMessage objects on a control and sends them through SmtpSession objects that it
 * creates. SendMail composes each queued message not already in a live session, dot-stuffs it, and
 * adds it to the newest session when that session's server settings match and it accepts the mail,
 * otherwise to a new session. Sessions report back through smtpConnected, smtpMessageDone and
 * smtpFailed, which take messages off the queue and raise the control's events; keepAlive holds a
 * reference across each event.
 */
#include "SMTPSocket.h"

#include "ClassTable.h"
#include "MimeText.h"

#include <QDateTime>

#include <algorithm>

namespace fw {

namespace {

QByteArray utf8(const String& text)
{
    return QByteArray::fromStdString(text.toUtf8());
}

String fromQString(const QString& text)
{
    return String(text.toStdString());
}

bool sameServer(const SmtpSettings& a, const SmtpSettings& b)
{
    return a.host == b.host && a.port == b.port && a.implicitTls == b.implicitTls
        && a.username == b.username && a.password == b.password;
}

} // namespace

SMTPSocket::SMTPSocket() : SMTPSocket(ClassTable::instance().require("SMTPSocket")) {}

SMTPSocket::SMTPSocket(const ClassInfo& cls) : Control(cls)
{
    trackEvent(ConnectionEstablished);
    trackEvent(MailSent);
    trackEvent(ServerError);
    trackEvent(Error);
}

SMTPSocket::~SMTPSocket()
{
    // Each session still alive is detached before this object goes; entries whose session was
    // deleted read as null through QPointer and are skipped.
    for (const QPointer<SmtpSession>& session : m_sessions) {
        if (session)
            session->detach();
    }
}

Object* SMTPSocket::createForClass(const ClassInfo& cls)
{
    return new SMTPSocket(cls);
}

const PropertyTable& SMTPSocket::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&controlProperties());
        t.add("Address", &SMTPSocket::Address, &SMTPSocket::setAddress);
        t.add("Port", &SMTPSocket::Port, &SMTPSocket::setPort);
        t.add("Username", &SMTPSocket::Username, &SMTPSocket::setUsername);
        t.add("Password", &SMTPSocket::Password, &SMTPSocket::setPassword);
        t.addReadOnly("LastErrorCode", &SMTPSocket::LastErrorCode);
        return t;
    }();
    return table;
}

void SMTPSocket::setExtraCaCertificates(const QList<QSslCertificate>& certificates)
{
    m_extraCaCertificates = certificates;
}

SmtpSettings SMTPSocket::settings() const
{
    SmtpSettings s;
    s.host = QString::fromStdString(m_address.toUtf8()).trimmed();
    // Port 0 means kDefaultPort, and implicit TLS is chosen only by the resulting port equalling
    // m_implicitTlsPort.
    s.port = m_port == 0 ? kDefaultPort : m_port;
    s.implicitTls = s.port == m_implicitTlsPort;
    s.username = utf8(m_username);
    s.password = utf8(m_password);
    s.stepTimeoutMs = m_stepTimeoutMs;
    s.extraCaCertificates = m_extraCaCertificates;
    return s;
}

void SMTPSocket::SendMail()
{
    pruneSessions();
    const SmtpSettings wanted = settings();
    // Only the newest session can be reused, and only while its host, port, TLS mode, username and
    // password equal the current settings; the step timeout and CA certificates are not compared.
    SmtpSession* session = m_sessions.empty() ? nullptr : m_sessions.back().data();
    if (session && !sameServer(session->settings(), wanted))
        session = nullptr;
    bool started = false;
    // Every message composed in one call gets the same Date.
    const QDateTime now = QDateTime::currentDateTime();
    for (const Ref<EmailMessage>& message : m_messages) {
        // A message already in an unfinished session is skipped, so calling SendMail again while
        // sending does not compose it twice; it stays in m_messages until a session reports on it.
        if (!message || isInAnySession(message.get()))
            continue;
        const ComposedMessage composed = message->compose(now);
        SmtpMail mail{composed.sender, composed.recipients,
                      MimeText::dotStuffed(composed.content), message};
        // When there is no usable session or it refuses the mail, a new session is made, and the
        // mail is added to it.
        if (!session || !session->addMail(mail)) {
            session = new SmtpSession(wanted, this);
            m_sessions.emplace_back(session);
            session->addMail(std::move(mail));
            started = true;
        }
    }
    // start is called only when this call made a session, and then only on the newest one.
    if (started)
        m_sessions.back()->start();
}

void SMTPSocket::DisconnectFromServer()
{
    for (const QPointer<SmtpSession>& session : m_sessions) {
        if (session)
            session->quit();
    }
}

bool SMTPSocket::isSending() const
{
    return std::any_of(m_sessions.begin(), m_sessions.end(),
                       [](const QPointer<SmtpSession>& s) { return s && !s->isFinished(); });
}

bool SMTPSocket::isInAnySession(const EmailMessage* message) const
{
    return std::any_of(m_sessions.begin(), m_sessions.end(), [message](const QPointer<SmtpSession>& s) {
        return s && !s->isFinished() && s->isInBatch(message);
    });
}

void SMTPSocket::pruneSessions()
{
    // Deleted and finished sessions are dropped, so SendMail only considers a live, unfinished
    // session for reuse.
    std::erase_if(m_sessions, [](const QPointer<SmtpSession>& s) { return !s || s->isFinished(); });
}

void SMTPSocket::removeFromQueue(const EmailMessage* message)
{
    auto it = std::find_if(m_messages.begin(), m_messages.end(),
                           [message](const Ref<EmailMessage>& m) { return m.get() == message; });
    if (it != m_messages.end())
        m_messages.erase(it);
}

Ref<SMTPSocket> SMTPSocket::keepAlive()
{
    // A handler may let go of the last reference (its window closes): this object then goes
    // away when the event is over, not in the middle of it.
    return Ref<SMTPSocket>(referenceCount() > 0 ? this : nullptr);
}

void SMTPSocket::smtpConnected(const QString& greeting)
{
    const Ref<SMTPSocket> keep = keepAlive();
    ConnectionEstablished.raise(fromQString(greeting));
}

void SMTPSocket::smtpMessageDone(const Ref<EmailMessage>& message, int code, const QString& text,
                                 bool quiet)
{
    const Ref<SMTPSocket> keep = keepAlive();
    // The message leaves the queue whatever the outcome, so a later SendMail does not send it
    // again; quiet only suppresses the events.
    removeFromQueue(message.get());
    if (quiet)
        return;
    // Code 0 raises MailSent; any other code raises ServerError with the text and the message.
    if (code == 0)
        MailSent.raise();
    else
        ServerError.raise(code, fromQString(text), message);
}

void SMTPSocket::smtpFailed(int errorCode, const std::vector<Ref<EmailMessage>>& unfinished)
{
    const Ref<SMTPSocket> keep = keepAlive();
    for (const Ref<EmailMessage>& message : unfinished)
        removeFromQueue(message.get());
    // The code is stored before Error is raised, so a handler reading LastErrorCode sees it.
    m_lastErrorCode = errorCode;
    Error.raise();
}

} // namespace fw
