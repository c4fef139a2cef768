// The test mail of the "Warnings" tab against a real SMTP server on 127.0.0.1, and the status
// line that the SMTP client's events write.
#include "PrefWinFixture.h"

#include "Date.h"
#include "EditField.h"
#include "SMTPSocket.h"
#include "SmtpTestServer.h"
#include "StaticText.h"

#include <QJsonArray>
#include <QTcpServer>

#include <string>
#include <vector>

namespace {

// Each test starts with e-mail warnings on, a saved reference the test must leave unchanged, and a
// fixed clock, so the date line of the mail body can be rebuilt exactly.
class PrefWinMailTest : public PrefWinFixture {
protected:
    void SetUp() override
    {
        PrefWinFixture::SetUp();
        app().emailWarn = true;
        app().emailReference = "Saved Reference";
        fw::Date::setClock([] { return QDateTime(QDate(2026, 3, 14), QTime(23, 59, 30)); });
    }

    void TearDown() override
    {
        // An empty function gives Date back its normal clock before the base fixture tears down.
        fw::Date::setClock({});
        PrefWinFixture::TearDown();
    }

    // Opens the window and records the status line after each event of its SMTP client,
    // which still goes to the window's own handler.
    fw::Ref<PrefWindow> openRecording()
    {
        fw::Ref<PrefWindow> w = open();
        // Binding these events replaces the window's own connections, so each lambda calls the
        // window's handler first and only then reads statustext. Reversed, this would record the
        // status line as it stood before the event.
        auto& socket = w->control<fw::SMTPSocket>("TCPSocket1");
        PrefWindow* win = w.get();
        // win is a raw pointer, so it stays valid only while the Ref returned below keeps the
        // window alive.
        auto record = [this, win] { statuses.push_back(text(*win, "statustext")); };
        socket.ConnectionEstablished.bind([win, record](const fw::String& g) {
            win->TCPSocket1_ConnectionEstablished(g);
            record();
        });
        socket.MailSent.bind([win, record] {
            win->TCPSocket1_MailSent();
            record();
        });
        socket.ServerError.bind([win, record](int32_t code, const fw::String& t, const fw::Ref<fw::EmailMessage>& m) {
            win->TCPSocket1_ServerError(code, t, m);
            record();
        });
        socket.Error.bind([win, record] {
            win->TCPSocket1_Error();
            record();
        });
        return w;
    }

    void fillAccount(PrefWindow& w, const std::string& server, int port)
    {
        setText(w, "smtpfield", server.c_str());
        setText(w, "portfield", std::to_string(port).c_str());
        setText(w, "tillfield", "me@example.invalid");
        setText(w, "referencefield", "Office");
        setText(w, "userfield", "user");
        setText(w, "passwfield", "secret");
    }

    std::vector<std::string> statuses;
};

// Listens on a port the system picks on localhost, then frees it, so a connection to that port
// finds nobody listening.
int closedPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// Turns CRLF into LF and drops trailing newlines before splitting, so a body of "a\r\nb\r\n" gives
// {"a", "b"} with no empty last line.
std::vector<std::string> linesOf(QString text)
{
    text.replace("\r\n", "\n");
    while (text.endsWith('\n'))
        text.chop(1);
    std::vector<std::string> lines;
    for (const QString& line : text.split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

// The fields typed in the window go into the mail even though they are not saved, while the limit
// comes from the saved UndreGrans. The edited MinVal of 99 therefore shows up as "Warning level:
// 20 GB".
TEST_F(PrefWinMailTest, TestMailCarriesTheWindowsFieldsAndTheSavedLimit)
{
    SmtpTestServer server({"--auth", "user:secret"});
    ASSERT_TRUE(server.isRunning()) << server.startError().toStdString();
    fw::Ref<PrefWindow> w = openRecording();
    fillAccount(*w, "127.0.0.1", server.port());
    setText(*w, "MinVal", "99"); // not saved: the mail gives the saved limit
    ASSERT_FALSE(isChecked(*w, "smtpcheck"));
    ASSERT_FALSE(isEnabled(*w, "userfield"));

    click(*w, "testbutt");
    // The SMTP exchange runs asynchronously, so the test polls until the status line reaches its
    // final text.
    ASSERT_TRUE(SmtpTestServer::waitFor([&] { return text(*w, "statustext") == "Message Sent."; }));
    EXPECT_EQ(statuses, (std::vector<std::string>{"Connected", "Message Sent."}));

    ASSERT_EQ(server.mails().size(), 1);
    const QJsonObject mail = server.mails().front();
    EXPECT_EQ(mail["subject"].toString().toStdString(), "A Warning from Brenvik: Office TEST");
    EXPECT_EQ(mail["mail_from"].toString().toStdString(), "noreply@brenvik.invalid");
    EXPECT_EQ(mail["rcpt_tos"].toArray().toVariantList(), QVariantList{"me@example.invalid"});
    EXPECT_EQ(mail["auth"].toArray().at(1).toString().toStdString(), "user")
        << "the account goes with the mail although the box is unchecked";
    // Built from the same moment the fixed clock returns, so ShortDate and ShortTime format it
    // exactly as the window did.
    const fw::Date moment(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 30)));
    const std::vector<std::string> expected = {
        "(THIS IS JUST A TEST)",
        "Warning!",
        "The amount of free space available on your startup disk is ",
        "decreasing. It's now below the limit you've chosen in Brenvik ",
        "preferences.",
        "",
        "Reference: Office",
        "Warning level: 20 GB",
        "",
        "This mail was sent from Brenvik " + moment.ShortDate().toUtf8() + " : " + moment.ShortTime().toUtf8(),
    };
    EXPECT_EQ(linesOf(mail["body"].toString()), expected);
    EXPECT_EQ(app().emailReference.toUtf8(), "Saved Reference") << "the test saves nothing";
    EXPECT_EQ(app().UndreGrans, 20);
}

TEST_F(PrefWinMailTest, StatusLineReportsHowTheTestEnded)
{
    // In the lost-connection row, the hang-up event leaves the status line unchanged, so its
    // record repeats "Connected".
    const struct {
        const char* name;
        QStringList serverOptions; // empty: no server
        std::string address;       // "server": the test server
        int port;                  // 0: the server's port, -1: a port nobody listens on
        std::vector<std::string> statuses;
    } cases[] = {
        {"refused recipient", {"--auth", "user:secret", "--refuse", "rcpt"}, "server", 0, {"Connected", "5.7.1 Refused by the test server"}},
        {"connection lost (102)", {"--auth", "user:secret", "--hangup-on", "MAIL"}, "server", 0, {"Connected", "Connected"}},
        {"empty server field", {}, "", 25, {"Error: 103"}},
        {"port out of range", {}, "127.0.0.1", 70000, {"Error: 107"}},
        {"nobody listening", {}, "127.0.0.1", -1, {"Error: 100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        statuses.clear();
        // Only rows with server options start a server; the other rows point at no server or at a
        // closed port.
        std::unique_ptr<SmtpTestServer> server;
        if (!c.serverOptions.isEmpty()) {
            server = std::make_unique<SmtpTestServer>(c.serverOptions);
            ASSERT_TRUE(server->isRunning()) << server->startError().toStdString();
        }
        fw::Ref<PrefWindow> w = openRecording();
        // A port of 0 takes the running server's port, a negative port takes a freshly freed port,
        // and any other value is used as given, such as 25 or the out-of-range 70000.
        const int port = c.port == 0 ? server->port() : c.port < 0 ? closedPort() : c.port;
        fillAccount(*w, c.address == "server" ? "127.0.0.1" : c.address, port);
        click(*w, "testbutt");
        // Waits only until enough statuses have arrived; the exact comparison that follows also
        // catches a wrong text or an extra event.
        EXPECT_TRUE(SmtpTestServer::waitFor([&] { return statuses.size() >= c.statuses.size(); }));
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(server ? server->mails().size() : 0, 0);
        // Closed at the end of each case, so the next row opens a fresh window with new bindings.
        w->Close();
    }
}

} // namespace
