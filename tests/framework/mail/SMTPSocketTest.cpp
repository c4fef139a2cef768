/*
 * Drives SMTPSocket against SmtpTestServer, a local server whose options make it offer TLS,
 * STARTTLS or authentication, refuse given commands, hang up, or stay silent. The server reports
 * each connection's commands and each accepted mail as JSON objects. A Recorder bound to the
 * socket's events logs them in order and disconnects after a result, as the program's windows do.
 * Each test queues messages, calls SendMail and waits on the event loop until the socket stops
 * sending and, where given, until the server has logged the connection. The suites cover delivery,
 * security negotiation, refusals, queue handling, connection failures with their error codes, and
 * a socket owned by a window that closes mid-exchange.
 */
#include "EmailMessage.h"
#include "GuiSession.h"
#include "MessageParts.h"
#include "SMTPSocket.h"
#include "SmtpTestServer.h"
#include "SocketErrorCode.h"
#include "Window.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using fw::EmailMessage;
using fw::Ref;
using fw::SMTPSocket;
using fw::SocketErrorCode;

namespace {

constexpr char kSender[] = "Brenvik <noreply@brenvik.invalid>";
constexpr char kRecipient[] = "user@example.invalid";

// Builds a message from kSender to a single recipient, with "Warning!" as the default body.
Ref<EmailMessage> newMessage(const char* subject, const char* body = "Warning!",
                             const char* recipient = kRecipient)
{
    Ref<EmailMessage> m = fw::makeRef<EmailMessage>();
    m->setFromAddress(kSender);
    m->setSubject(subject);
    m->setBodyPlainText(body);
    m->AddRecipient(recipient);
    return m;
}

// A value that is not an array gives an empty list, since toArray then returns an empty array.
QStringList stringsOf(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& v : array.toArray())
        list.append(v.toString());
    return list;
}

// What a socket raised, in order. Like the program's windows it disconnects after a sent
// mail, a server error and any socket error but 102.
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::string> texts;
    std::vector<Ref<EmailMessage>> refused;
    bool disconnectLikeAWindow = true;

    // The lambdas capture the socket by reference, so they may only fire while that socket exists.
    void attach(SMTPSocket& s)
    {
        s.ConnectionEstablished.bind([this](const fw::String& greeting) {
            events.push_back("connected");
            texts.push_back(greeting.toUtf8());
        });
        s.MailSent.bind([this, &s] {
            events.push_back("sent");
            if (disconnectLikeAWindow)
                s.DisconnectFromServer();
        });
        s.ServerError.bind([this, &s](int32_t code, const fw::String& text, const Ref<EmailMessage>& m) {
            events.push_back("server " + std::to_string(code));
            texts.push_back(text.toUtf8());
            refused.push_back(m);
            if (disconnectLikeAWindow)
                s.DisconnectFromServer();
        });
        s.Error.bind([this, &s] {
            events.push_back("error " + std::to_string(s.LastErrorCode()));
            // ConnectionLost is the one error after which no disconnect is asked for.
            if (disconnectLikeAWindow && s.LastErrorCode() != SocketErrorCode::ConnectionLost)
                s.DisconnectFromServer();
        });
    }
    // The exchange counts as over once any event other than "connected" has arrived: a send, a
    // refusal or an error.
    bool ended() const
    {
        return std::any_of(events.begin(), events.end(), [](const std::string& e) { return e != "connected"; });
    }
};

class SmtpSocketTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fw::GuiSession::ensure();
        s_certificates = std::make_unique<QTemporaryDir>();
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                                  "-keyout", keyPath(), "-out", certificatePath()});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        // A non-zero exit prints openssl's error output with the failure.
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();
    }
    static void TearDownTestSuite() { s_certificates.reset(); }

    static QString certificatePath() { return s_certificates->filePath("cert.pem"); }
    static QString keyPath() { return s_certificates->filePath("key.pem"); }
    // Server options with the words CERT and KEY standing for the test's certificate files.
    static QStringList withFiles(QStringList options)
    {
        // The anchored patterns replace only whole options, so "--starttls CERT KEY" gets the two
        // file paths while other options stay as they are.
        options.replaceInStrings(QRegularExpression("^CERT$"), certificatePath());
        options.replaceInStrings(QRegularExpression("^KEY$"), keyPath());
        return options;
    }

    // A socket aimed at the server, with a short time-out and the test's certificate trusted.
    Ref<SMTPSocket> socketFor(const SmtpTestServer& server, int stepTimeoutMs = 5000)
    {
        Ref<SMTPSocket> s = fw::makeRef<SMTPSocket>();
        s->setAddress("127.0.0.1");
        s->setPort(server.port());
        s->setStepTimeoutMs(stepTimeoutMs);
        // Trusting the generated certificate lets TLS verification pass; the untrusted failure
        // case clears this list.
        s->setExtraCaCertificates(QSslCertificate::fromPath(certificatePath()));
        recorder.attach(*s);
        return s;
    }

    // Sends the messages and waits until the exchange is over on both sides.
    void sendAndWait(SMTPSocket& s, const std::vector<Ref<EmailMessage>>& messages,
                     const SmtpTestServer* server = nullptr)
    {
        for (const Ref<EmailMessage>& m : messages)
            s.Messages().push_back(m);
        s.SendMail();
        // Besides waiting for the socket to stop sending, the server wait below covers a server
        // that logs its connection only after the client is done.
        EXPECT_TRUE(SmtpTestServer::waitFor([&] { return !s.isSending(); }));
        if (server) {
            EXPECT_TRUE(SmtpTestServer::waitFor([&] { return !server->connections().isEmpty(); }));
        }
    }

    Recorder recorder;
    static std::unique_ptr<QTemporaryDir> s_certificates;
};

std::unique_ptr<QTemporaryDir> SmtpSocketTest::s_certificates;

TEST_F(SmtpSocketTest, SendsAPlainTextMailAndQuits)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.startError().toStdString();
    Ref<SMTPSocket> s = socketFor(server);
    // The lines starting with "." check dot stuffing on the way out and its undoing by the server:
    // the body arrives unchanged apart from CRLF line ends and a final CRLF.
    sendAndWait(*s, {newMessage("A Warning from Brenvik: Office",
                                "Warning!\r.hidden dot line\r..two dots\r.\rThe end")}, &server);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "sent"}));
    // rfind at position 0 is a prefix check: the greeting text starts with the server's host name
    // and a blank.
    EXPECT_EQ(recorder.texts.front().rfind("test.brenvik.invalid ", 0), 0u) << recorder.texts.front();
    EXPECT_TRUE(s->Messages().empty());
    const QList<QJsonObject> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["mail_from"].toString(), "noreply@brenvik.invalid");
    EXPECT_EQ(stringsOf(mails[0]["rcpt_tos"]), QStringList{kRecipient});
    EXPECT_EQ(mails[0]["subject"].toString(), "A Warning from Brenvik: Office");
    // CR line ends arrive as CRLF lines; lines starting with "." arrive intact.
    const MessageParts parts = MessageParts::parse(SmtpTestServer::data(mails[0]));
    EXPECT_EQ(parts.body, "Warning!\r\n.hidden dot line\r\n..two dots\r\n.\r\nThe end\r\n");
    // Without credentials or TLS options, the dialogue is EHLO, MAIL, RCPT, DATA, QUIT.
    EXPECT_EQ(stringsOf(server.connections()[0]["commands"]),
              (QStringList{"EHLO", "MAIL", "RCPT", "DATA", "QUIT"}));
}

TEST_F(SmtpSocketTest, HeaderInjectionAndNonAsciiTextArriveAsOneHeader)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning());
    Ref<SMTPSocket> s = socketFor(server);
    // The CRLF in the subject is removed before sending. So the server sees one Subject field, no
    // Bcc field, and only the envelope recipient.
    sendAndWait(*s, {newMessage("Källaren\r\nBcc: victim@example.invalid", "Fritt utrymme: 3 GB\rSlut")});
    const QList<QJsonObject> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["subject"].toString(), "KällarenBcc: victim@example.invalid");
    const QStringList names = stringsOf(mails[0]["header_names"]);
    EXPECT_EQ(names.count("Subject"), 1);
    EXPECT_FALSE(names.contains("Bcc"));
    EXPECT_EQ(stringsOf(mails[0]["rcpt_tos"]), QStringList{kRecipient});
    EXPECT_EQ(mails[0]["body"].toString(), "Fritt utrymme: 3 GB\r\nSlut\r\n");
}

struct SecureCase {
    const char* name;
    QStringList options;
    const char* username;
    bool implicitTls;
    bool tls;
    const char* mechanism; // null: no authentication
    QStringList commands;  // up to MAIL
};

class SmtpSecureTest : public SmtpSocketTest, public testing::WithParamInterface<SecureCase> {};

TEST_P(SmtpSecureTest, NegotiatesWhatTheServerOffers)
{
    const SecureCase& c = GetParam();
    SmtpTestServer server(withFiles(c.options));
    ASSERT_TRUE(server.isRunning());
    Ref<SMTPSocket> s = socketFor(server);
    s->setUsername(c.username);
    // The password is non-ASCII, matching the credentials that authOptions gives the server.
    s->setPassword("sécret");
    if (c.implicitTls)
        s->setImplicitTlsPort(server.port());
    sendAndWait(*s, {newMessage("Secure")});

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "sent"}));
    const QList<QJsonObject> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["tls"].toBool(), c.tls);
    if (c.mechanism) {
        EXPECT_EQ(stringsOf(mails[0]["auth"]), (QStringList{c.mechanism, c.username}));
    } else {
        EXPECT_TRUE(mails[0]["auth"].isNull());
    }
    // The expected commands are the case's list up to MAIL, followed by MAIL, RCPT and DATA.
    EXPECT_EQ(stringsOf(mails[0]["commands"]), (c.commands + QStringList{"MAIL", "RCPT", "DATA"}));
}

QStringList authOptions(const char* mechanisms)
{
    return {"--auth", QString::fromUtf8("brenvik:sécret"), "--auth-mechanisms", mechanisms};
}

const QStringList kStartTls{"--starttls", "CERT", "KEY"};

// When the server offers PLAIN and LOGIN, the client is expected to use PLAIN, and LOGIN when only
// that is offered. STARTTLS is followed by a second EHLO, and HELO follows a refused EHLO.
INSTANTIATE_TEST_SUITE_P(
    Servers, SmtpSecureTest,
    testing::Values(
        SecureCase{"AuthPlain", authOptions("PLAIN,LOGIN"), "brenvik", false, false, "PLAIN", {"EHLO", "AUTH"}},
        SecureCase{"AuthLogin", authOptions("LOGIN"), "brenvik", false, false, "LOGIN", {"EHLO", "AUTH"}},
        SecureCase{"StartTls", kStartTls, "", false, true, nullptr, {"EHLO", "STARTTLS", "EHLO"}},
        SecureCase{"StartTlsThenAuth", kStartTls + authOptions("PLAIN"), "brenvik", false, true, "PLAIN",
                   {"EHLO", "STARTTLS", "EHLO", "AUTH"}},
        SecureCase{"ImplicitTls", QStringList{"--tls", "CERT", "KEY"} + authOptions("LOGIN"), "brenvik", true,
                   true, "LOGIN", {"EHLO", "AUTH"}},
        SecureCase{"HeloWhenEhloIsRefused", {"--no-ehlo"}, "", false, false, nullptr, {"EHLO", "HELO"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    QStringList options;
    const char* password;
    int code;
    const char* text;
};

class SmtpRefusalTest : public SmtpSocketTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SmtpRefusalTest, RaisesServerErrorWithCodeTextAndMessage)
{
    const RefusalCase& c = GetParam();
    SmtpTestServer server(c.options);
    ASSERT_TRUE(server.isRunning());
    Ref<SMTPSocket> s = socketFor(server);
    if (c.password) {
        s->setUsername("brenvik");
        s->setPassword(c.password);
    }
    const Ref<EmailMessage> message = newMessage("Refused");
    sendAndWait(*s, {message}, &server);

    // The event carries the reply code, and the text recorded is the reply without its code.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "server " + std::to_string(c.code)}));
    EXPECT_EQ(recorder.texts.back(), c.text);
    ASSERT_EQ(recorder.refused.size(), 1u);
    EXPECT_EQ(recorder.refused[0], message);
    EXPECT_TRUE(s->Messages().empty()) << "a refused message leaves the queue";
    EXPECT_TRUE(server.mails().isEmpty());
    // Even after a refusal, the Recorder's disconnect ends the session with QUIT.
    EXPECT_EQ(stringsOf(server.connections()[0]["commands"]).last(), "QUIT");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SmtpRefusalTest,
    testing::Values(
        RefusalCase{"Sender", {"--refuse", "mail"}, nullptr, 550, "5.7.1 Refused by the test server"},
        RefusalCase{"Recipient", {"--refuse", "rcpt", "--refuse-reply", "550 5.1.1 No such user"}, nullptr, 550,
                    "5.1.1 No such user"},
        RefusalCase{"Content", {"--refuse", "data", "--refuse-reply", "554 5.6.0 Content refused"}, nullptr, 554,
                    "5.6.0 Content refused"},
        RefusalCase{"Password", authOptions("PLAIN"), "wrong", 535, "5.7.8 Authentication credentials invalid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpSocketTest, ARefusedMessageDoesNotStopTheNextOne)
{
    // Only RCPT for that one address is refused, so the second message can go through.
    SmtpTestServer server({"--refuse", "rcpt:nobody@example.invalid"});
    ASSERT_TRUE(server.isRunning());
    Ref<SMTPSocket> s = socketFor(server);
    // Keeping the connection open after the refusal lets the second message go over the same
    // session.
    recorder.disconnectLikeAWindow = false;
    const Ref<EmailMessage> bad = newMessage("Bad", "x", "nobody@example.invalid");
    sendAndWait(*s, {bad, newMessage("Good")}, &server);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "server 550", "sent"}));
    EXPECT_EQ(recorder.refused.front(), bad);
    ASSERT_EQ(server.mails().size(), 1);
    EXPECT_EQ(server.mails()[0]["subject"].toString(), "Good");
    // RSET clears the refused transaction before the next MAIL.
    EXPECT_EQ(stringsOf(server.connections()[0]["commands"]),
              (QStringList{"EHLO", "MAIL", "RCPT", "RSET", "MAIL", "RCPT", "DATA", "QUIT"}));
}

TEST_F(SmtpSocketTest, EveryQueuedMessageGoesOnceOverOneConnection)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning());
    Ref<SMTPSocket> s = socketFor(server);
    recorder.disconnectLikeAWindow = false;
    s->Messages().push_back(newMessage("One"));
    // This SendMail starts connecting; the one in sendAndWait appends "Two" while that is still in
    // flight, giving one connection with two "sent" events.
    s->SendMail();
    // A second SendMail while the first is still connecting joins its exchange.
    sendAndWait(*s, {newMessage("Two")}, &server);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "sent", "sent"}));
    EXPECT_TRUE(s->Messages().empty());
    EXPECT_EQ(server.connections().size(), 1);

    // As the preferences window does: each press of "Test" appends one message and sends.
    recorder.disconnectLikeAWindow = true;
    // The Recorder now disconnects after "sent", and this SendMail opens a second connection that
    // delivers "Three".
    sendAndWait(*s, {newMessage("Three")});
    QStringList subjects;
    for (const QJsonObject& mail : server.mails())
        subjects.append(mail["subject"].toString());
    EXPECT_EQ(subjects, (QStringList{"One", "Two", "Three"}));
}

TEST_F(SmtpSocketTest, DisconnectingAfterTheFirstMailLeavesTheUntriedOneQueued)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning());
    Ref<SMTPSocket> s = socketFor(server);
    const Ref<EmailMessage> second = newMessage("Second");
    // The Recorder disconnects after the first "sent", so "Second" is never tried and stays at the
    // head of the queue.
    sendAndWait(*s, {newMessage("First"), second}, &server);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "sent"}));
    ASSERT_EQ(s->Messages().size(), 1u);
    EXPECT_EQ(s->Messages()[0], second);
    EXPECT_EQ(stringsOf(server.connections()[0]["commands"]).last(), "QUIT");

    s->DisconnectFromServer(); // idle: nothing happens, and twice is harmless
    s->DisconnectFromServer();
    // An empty list sends only what is already queued, that is "Second".
    sendAndWait(*s, {});
    ASSERT_EQ(server.mails().size(), 2);
    EXPECT_EQ(server.mails()[1]["subject"].toString(), "Second");
}

TEST_F(SmtpSocketTest, DisconnectBeforeTheServerAnswersEndsQuietly)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning());
    Ref<SMTPSocket> s = socketFor(server);
    s->Messages().push_back(newMessage("Never"));
    s->SendMail();
    // Disconnecting right after SendMail, before the greeting, raises no event at all.
    s->DisconnectFromServer();
    s->DisconnectFromServer();
    EXPECT_TRUE(SmtpTestServer::waitFor([&] { return !s->isSending(); }));
    // A predicate that is never true simply waits 300 ms, long enough for a late event to show up
    // in the log.
    SmtpTestServer::waitFor([] { return false; }, 300);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(server.mails().isEmpty());
    EXPECT_EQ(s->Messages().size(), 1u) << "a message the exchange never reached stays queued";
}

struct FailureCase {
    const char* name;
    QStringList options;      // for a server; "closed" for a port nobody listens on
    const char* address;
    int port;                 // -1: the server's
    int stepTimeoutMs;
    bool trustCertificate;
    int code;
    bool greeted;
};

class SmtpFailureTest : public SmtpSocketTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(SmtpFailureTest, RaisesErrorWithItsCode)
{
    const FailureCase& c = GetParam();
    // "closed" still starts a default server, but the socket is later aimed at another port.
    SmtpTestServer server(c.options == QStringList{"closed"} ? QStringList{} : withFiles(c.options));
    ASSERT_TRUE(server.isRunning());
    int port = server.port();
    std::unique_ptr<QTcpServer> closed;
    if (c.options == QStringList{"closed"}) {
        // A port that was free a moment ago and has no listener now.
        closed = std::make_unique<QTcpServer>();
        ASSERT_TRUE(closed->listen(QHostAddress::LocalHost));
        port = closed->serverPort();
        // Destroying the listener frees the port, so nothing listens there when the socket
        // connects.
        closed.reset();
    }
    Ref<SMTPSocket> s = socketFor(server, c.stepTimeoutMs);
    s->setAddress(c.address);
    s->setPort(c.port == -1 ? port : c.port);
    if (!c.trustCertificate)
        s->setExtraCaCertificates({});
    s->Messages().push_back(newMessage("Lost"));
    s->SendMail();
    EXPECT_TRUE(recorder.events.empty()) << "events come through the event loop, never from SendMail";
    // The wait allows up to 40 s, covering the 30 s step time-outs of the slower cases.
    EXPECT_TRUE(SmtpTestServer::waitFor([&] { return recorder.ended() && !s->isSending(); }, 40000));

    std::vector<std::string> expected;
    // Only the cases that reach the server's greeting expect "connected" before the error.
    if (c.greeted)
        expected.push_back("connected");
    expected.push_back("error " + std::to_string(c.code));
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(s->LastErrorCode(), c.code);
    EXPECT_TRUE(s->Messages().empty()) << "a message is never tried twice";
    EXPECT_TRUE(server.mails().isEmpty());
}

// The silent server gets a short time-out; the others a long one, so that a slow name
// server cannot turn their failure into a time-out.
INSTANTIATE_TEST_SUITE_P(
    Failures, SmtpFailureTest,
    testing::Values(
        FailureCase{"ConnectionRefused", {"closed"}, "127.0.0.1", -1, 30000, true, SocketErrorCode::OpenFailed,
                    false},
        FailureCase{"HangUpMidDialogue", {"--hangup-on", "MAIL"}, "127.0.0.1", -1, 30000, true,
                    SocketErrorCode::ConnectionLost, true},
        FailureCase{"SilentServer", {"--silent"}, "127.0.0.1", -1, 700, true, SocketErrorCode::TimedOut, false},
        FailureCase{"EmptyAddress", {}, "", -1, 30000, true, SocketErrorCode::NameNotResolved, false},
        FailureCase{"UnknownHost", {}, "no-such-host.invalid", -1, 30000, true, SocketErrorCode::NameNotResolved,
                    false},
        FailureCase{"PortTooLarge", {}, "127.0.0.1", 65536, 30000, true, SocketErrorCode::InvalidPort, false},
        FailureCase{"NegativePort", {}, "127.0.0.1", -5, 30000, true, SocketErrorCode::InvalidPort, false},
        FailureCase{"UntrustedCertificate", {"--starttls", "CERT", "KEY"}, "127.0.0.1", -1, 30000, false,
                    SocketErrorCode::TlsFailure, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The windows' way of owning a client: a control in the window's list, events bound to the
// window's methods. The window may close (and go away) at any moment of the exchange.
std::set<const void*> g_liveWindows;
// Counts events delivered to a window after its destructor has removed it from g_liveWindows; the
// owner test expects zero.
int g_eventsToGoneWindows = 0;

// A window that owns the socket as its control "TCPSocket1", with each socket event bound to one
// of its member functions.
class MailWindow : public fw::Window {
public:
    enum class CloseAt { SendMail, ConnectionEstablished };
    std::vector<std::string> log;
    CloseAt closeAt = CloseAt::SendMail;

    MailWindow() { g_liveWindows.insert(this); }
    ~MailWindow() override { g_liveWindows.erase(this); }

    fw::SMTPSocket& socket() { return control<fw::SMTPSocket>("TCPSocket1"); }

protected:
    void Layout() override { applyRecord({.title = "Mail", .width = 200, .height = 100}); }
    void CreateControls() override
    {
        // Address and port start empty and zero; the test sets them through socket() before
        // sending.
        auto& s = addControl<fw::SMTPSocket>({"TCPSocket1", "SMTPSocket", {{"Address", ""}, {"Port", 0}}});
        s.ConnectionEstablished.bind(this, &MailWindow::TCPSocket1_ConnectionEstablished);
        s.MailSent.bind(this, &MailWindow::TCPSocket1_MailSent);
        s.ServerError.bind(this, &MailWindow::TCPSocket1_ServerError);
        s.Error.bind(this, &MailWindow::TCPSocket1_Error);
    }

private:
    void note(const char* event)
    {
        // A window missing from g_liveWindows means the event reached a destroyed window.
        if (!g_liveWindows.count(this))
            ++g_eventsToGoneWindows;
        log.push_back(event);
    }
    void TCPSocket1_ConnectionEstablished(const fw::String&)
    {
        note("connected");
        // In the ConnectionEstablished case the window closes from inside its own event handler.
        if (closeAt == CloseAt::ConnectionEstablished)
            Close();
    }
    void TCPSocket1_MailSent() { note("sent"); }
    void TCPSocket1_ServerError(int32_t, const fw::String&, const Ref<EmailMessage>&) { note("server"); }
    void TCPSocket1_Error() { note("error"); }
};

class SmtpOwnerTest : public SmtpSocketTest, public testing::WithParamInterface<MailWindow::CloseAt> {};

TEST_P(SmtpOwnerTest, TheMailGoesWhenTheWindowClosesMidSend)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning());
    g_eventsToGoneWindows = 0;
    {
        // The Ref ends at the closing brace, so after Close nothing in the test keeps the window
        // alive while the exchange goes on.
        Ref<MailWindow> w = fw::createWindow<MailWindow>();
        w->closeAt = GetParam();
        fw::SMTPSocket& s = w->socket();
        s.setAddress("127.0.0.1");
        s.setPort(server.port());
        s.Messages().push_back(newMessage("Sent by a closed window"));
        s.SendMail();
        if (GetParam() == MailWindow::CloseAt::SendMail) {
            w->Close(); // "Ok" at once
            // No event is delivered synchronously from SendMail, so the log is still empty when
            // the window closes.
            EXPECT_TRUE(w->log.empty());
        }
    }
    EXPECT_TRUE(SmtpTestServer::waitFor([&] { return !server.connections().isEmpty(); }));
    // This waits until every MailWindow has been destroyed.
    EXPECT_TRUE(SmtpTestServer::waitFor([] { return g_liveWindows.empty(); }));
    ASSERT_EQ(server.mails().size(), 1);
    EXPECT_EQ(server.mails()[0]["subject"].toString(), "Sent by a closed window");
    EXPECT_EQ(stringsOf(server.connections()[0]["commands"]).last(), "QUIT");
    // The mail arrived and the session ended with QUIT, yet no event reached a destroyed window.
    EXPECT_EQ(g_eventsToGoneWindows, 0);
}

// The two cases close the window at once after SendMail, or from its ConnectionEstablished
// handler.
INSTANTIATE_TEST_SUITE_P(Owner, SmtpOwnerTest,
                         testing::Values(MailWindow::CloseAt::SendMail, MailWindow::CloseAt::ConnectionEstablished),
                         [](const auto& info) {
                             return std::string(info.param == MailWindow::CloseAt::SendMail ? "AtOnce"
                                                                                             : "WhenConnected");
                         });

} // namespace
