// The SMTP server goes away in the middle of a warning mail: the warning window stays, the
// program goes on ticking and answering its menu, and the next warning's mail arrives.
#include "ProgramFaultFixture.h"
#include "SmtpTestServer.h"
#include "Varning.h"

#include "AboutWin.h"

#include <memory>

namespace {

struct ServerFault {
    const char* name;
    QStringList options;
    bool killWhileWaiting; // the server process dies while the client waits for its answer
};

void PrintTo(const ServerFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class MailServerGoesAway : public ProgramFault, public testing::WithParamInterface<ServerFault> {
protected:
    // Warnings by mail through that server, and a startup volume below its limit: the next
    // tick opens the warning window, which sends its mail.
    static void warnByMail(class brenvik::App& app, int port)
    {
        app.emailWarn = true;
        app.emailSMTP = "127.0.0.1";
        app.smtpport = port;
        app.emailMail = "owner@example.invalid";
        app.UndreGrans = 1e12;
        app.VarningUtford = false;
    }
};

TEST_P(MailServerGoesAway, TheProgramGoesOnAndTheNextWarningsMailArrives)
{
    auto server = std::make_unique<SmtpTestServer>(GetParam().options);
    ASSERT_TRUE(server->isRunning()) << server->startError().toStdString();
    class brenvik::App& app = open();
    warnByMail(app, server->port());
    tick(1);
    ASSERT_EQ(openCount<class brenvik::Varning>(), 1);
    if (GetParam().killWhileWaiting) {
        TestApplication::settle(300); // connected, waiting for a greeting that never comes
        server.reset();
    } else {
        ASSERT_TRUE(SmtpTestServer::waitFor([&] { return !server->connections().isEmpty(); }));
        EXPECT_TRUE(server->mails().isEmpty());
    }

    tick(20);
    EXPECT_EQ(openCount<class brenvik::Varning>(), 1) << "the warning window stays";
    ASSERT_TRUE(m_panel.choose(QStringLiteral("About Brenvik")));
    EXPECT_EQ(openCount<class brenvik::AboutWin>(), 1) << "the menu still answers";

    SmtpTestServer working;
    ASSERT_TRUE(working.isRunning()) << working.startError().toStdString();
    fw::Window::closeAll();
    warnByMail(app, working.port()); // re-armed, as the preferences window does
    tick(1);
    EXPECT_TRUE(SmtpTestServer::waitFor([&] { return working.mails().size() == 1; }))
        << "the next warning's mail did not arrive";
}

INSTANTIATE_TEST_SUITE_P(Faults, MailServerGoesAway,
                         testing::Values(ServerFault{"HangsUpWhenTheMessageStarts", {"--hangup-on", "DATA"}, false},
                                         ServerFault{"HangsUpAtTheRecipient", {"--hangup-on", "RCPT"}, false},
                                         ServerFault{"DiesWhileTheClientWaits", {"--silent"}, true}),
                         [](const testing::TestParamInfo<ServerFault>& info) { return info.param.name; });

} // namespace
