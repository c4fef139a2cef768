/*
 * Tests the warning windows Varning and Varning2 end to end: the alarm sound, the e-mail each
 * opening sends through the window's own SMTP client TCPSocket1, the clickable links, the buttons
 * and the icon. WarningWindowTest sets the recipient, reference and server address in SetUp.
 * mailTo then turns e-mail warnings on and points the port at a running SmtpTestServer, whose
 * received mails are read back as JSON objects. openVarning goes through ProgramWindows, which
 * reuses an open Varning, while openVarning2 asks App for a window for one volume and takes the
 * newest open window. WarningMailAnswerTest checks which client events end a window's exchange and
 * which leave it running.
 */
#include "Canvas.h"
#include "EmailMessage.h"
#include "HowToFreeSpace.h"
#include "LinkText.h"
#include "PrefWin.h"
#include "Picture.h"
#include "ProgramResources.h"
#include "ProgramWindows.h"
#include "PushButton.h"
#include "SMTPSocket.h"
#include "SmtpTestServer.h"
#include "Sound.h"
#include "StaticText.h"
#include "Varning.h"
#include "Varning2.h"
#include "WarningMail.h"
#include "WindowsFixture.h"

#include <QJsonArray>
#include <QTcpServer>

#include <algorithm>
#include <functional>
#include <string>

using brenvik::LinkText;

namespace {

// The colour the links are expected to have before any mouse event.
const fw::Color kRecordLinkColor = fw::Color::fromRgb(0x082FDF);

// Every warning window holds its SMTP client as the control named TCPSocket1.
fw::SMTPSocket& clientOf(fw::Window& w)
{
    return w.control<fw::SMTPSocket>("TCPSocket1");
}

class WarningWindowTest : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        class brenvik::App& app = brenvik::App();
        app.varnadevolumes = {""};
        app.emailMail = "ann@example.invalid";
        app.emailReference = "Office";
        app.emailSMTP = "127.0.0.1";
    }

    // E-mail warnings on, to this server.
    static void mailTo(const SmtpTestServer& server)
    {
        // An ASSERT inside a helper returns only from the helper, and the message carries the
        // server's start error.
        ASSERT_TRUE(server.isRunning()) << server.startError().toStdString();
        brenvik::App().emailWarn = true;
        brenvik::App().smtpport = server.port();
    }

    static fw::Ref<fw::Window> openVarning()
    {
        brenvik::ProgramWindows::showVarning();
        return fw::findWindow<class brenvik::Varning>();
    }

    static fw::Ref<fw::Window> openVarning2(const char* volume)
    {
        // The window that WarnWinOtherDrives opens is taken as the last entry of openWindows, or
        // null when no window is open.
        brenvik::App().WarnWinOtherDrives(volume);
        const std::vector<fw::Ref<fw::Window>> open = fw::Window::openWindows();
        return open.empty() ? nullptr : open.back();
    }

    static std::string bodyOf(const QJsonObject& mail) { return mail.value("body").toString().toStdString(); }
};

TEST_F(WarningWindowTest, PlaysTheAlarmWhenTheSoundSettingIsYesInAnyCase)
{
    // Without the alarm resource nothing could play, and every case below would pass or fail for
    // the wrong reason.
    ASSERT_TRUE(brenvik::alarm()) << "the resource file has no alarm sound";
    const struct {
        const char* setting;
        int64_t plays;
    } cases[] = {{"YES", 1}, {"Yes", 1}, {"yes", 1}, {"No", 0}, {"", 0}, {"Y", 0}, {"YES ", 0}};
    for (const auto& c : cases) {
        brenvik::App().warningsound = c.setting;
        // playCount is global, so each case compares the difference from its value before opening.
        const int64_t before = fw::Sound::playCount();
        const fw::Ref<fw::Window> w = openVarning();
        ASSERT_TRUE(w);
        EXPECT_EQ(fw::Sound::playCount() - before, c.plays) << '"' << c.setting << '"';
        // Closing lets the next openVarning build a new window, which plays again; a window that
        // is shown again does not play.
        w->Close();
    }
}

TEST_F(WarningWindowTest, WithoutEmailWarningsNoClientIsTouched)
{
    SmtpTestServer server;
    mailTo(server);
    // The server runs and the port is set, so emailWarn alone has to keep both clients untouched.
    brenvik::App().emailWarn = false;
    brenvik::App().emailUsername = "ann";
    const fw::Ref<fw::Window> varning = openVarning();
    const fw::Ref<fw::Window> varning2 = openVarning2("Backup");
    for (const fw::Ref<fw::Window>& w : {varning, varning2}) {
        ASSERT_TRUE(w);
        const fw::SMTPSocket& client = clientOf(*w);
        EXPECT_TRUE(client.Address().isEmpty());
        EXPECT_EQ(client.Port(), 0);
        EXPECT_TRUE(client.Username().isEmpty());
        EXPECT_TRUE(client.Messages().empty());
        EXPECT_FALSE(client.isSending());
    }
    // The condition never holds, so this waits its full timeout, giving any stray connection time
    // to reach the server.
    SmtpTestServer::waitFor([] { return false; }, 300);
    EXPECT_TRUE(server.connections().isEmpty());
}

TEST_F(WarningWindowTest, EachVariantsMailArrivesWithTheAccountWhateverTheAuthenticationBox)
{
    // On the server side the body lines end in \r\n, so the expected fragments use that separator.
    const struct {
        const char* what;
        bool otherVolume;
        const char* username;
        const char* lines; // what the body holds between "Reference:" and the date
    } cases[] = {
        {"startup disk, authenticated", false, "ann",
         "Reference: Office\r\nWarning level: 20 GB\r\n\r\nThis mail was sent from Brenvik "},
        {"other volume, no user name", true, "",
         "Reference: Office\r\nVolume: Photo Archive\r\nWarning level: 2.5 GB\r\n\r\nThis mail was sent from Brenvik "},
    };
    for (const auto& c : cases) {
        // With a username the server demands the ann account; without one it takes mail
        // unauthenticated.
        SmtpTestServer server(*c.username ? QStringList{"--auth", "ann:secret"} : QStringList{});
        mailTo(server);
        class brenvik::App& app = brenvik::App();
        // emailWarnSMTPpass is off in both cases, yet the account is used whenever a username is
        // set.
        app.emailWarnSMTPpass = false;
        app.emailUsername = c.username;
        app.emailPassword = "secret";
        app.UndreGrans = 20;
        app.UndreGransAndradiskar = 2.5;
        const fw::Ref<fw::Window> w = c.otherVolume ? openVarning2("Photo Archive") : openVarning();
        ASSERT_TRUE(w) << c.what;
        ASSERT_TRUE(SmtpTestServer::waitFor([&] { return server.mails().size() == 1; })) << c.what;
        const QJsonObject mail = server.mails().front();
        EXPECT_EQ(mail.value("subject").toString().toStdString(), "A Warning from Brenvik: Office") << c.what;
        EXPECT_EQ(mail.value("rcpt_tos").toArray().at(0).toString().toStdString(), "ann@example.invalid");
        const std::string body = bodyOf(mail);
        // rfind from position 0 checks that the body starts with "Warning!".
        EXPECT_EQ(body.rfind("Warning!\r\n", 0), 0u) << body;
        EXPECT_NE(body.find(c.lines), std::string::npos) << c.what << "\n" << body;
        // The second element of the auth record holds the user name; with no username the server
        // records no auth at all.
        if (*c.username)
            EXPECT_EQ(mail.value("auth").toArray().at(1).toString().toStdString(), "ann") << c.what;
        else
            EXPECT_TRUE(mail.value("auth").isNull()) << c.what;
        // Waiting for the client to stop before closing keeps one case's exchange from running
        // into the next case's server.
        EXPECT_TRUE(SmtpTestServer::waitFor([&] { return !clientOf(*w).isSending(); })) << c.what;
        w->Close();
    }
}

TEST_F(WarningWindowTest, ReShownWhileOpenItKeepsItsPlaceWithoutSoundOrMail)
{
    SmtpTestServer server;
    mailTo(server);
    brenvik::App().warningsound = "YES";
    const int64_t before = fw::Sound::playCount();
    const fw::Ref<fw::Window> first = openVarning();
    ASSERT_TRUE(first);
    ASSERT_TRUE(SmtpTestServer::waitFor([&] { return server.mails().size() == 1; }));
    // Moving the window marks it, so the test can see that showing it again keeps its place.
    first->setLeft(12);
    first->setTop(34);

    brenvik::ProgramWindows::showVarning();
    EXPECT_EQ(fw::findWindow<class brenvik::Varning>().get(), first.get());
    EXPECT_EQ(openCount<class brenvik::Varning>(), 1u);
    EXPECT_EQ(first->Left(), 12);
    EXPECT_EQ(first->Top(), 34);
    EXPECT_EQ(fw::Sound::playCount() - before, 1);
    // A full wait with still only one mail shows that showing the window again sent none.
    SmtpTestServer::waitFor([] { return false; }, 300);
    EXPECT_EQ(server.mails().size(), 1);

    // Once the window is closed, the next show builds a new window, with a second sound and a
    // second mail.
    first->Close();
    const fw::Ref<fw::Window> second = openVarning();
    EXPECT_NE(second, first);
    EXPECT_EQ(fw::Sound::playCount() - before, 2);
    EXPECT_TRUE(SmtpTestServer::waitFor([&] { return server.mails().size() == 2; }));
}

TEST_F(WarningWindowTest, EveryOtherVolumeGetsItsOwnWindowSoundAndMail)
{
    SmtpTestServer server;
    mailTo(server);
    brenvik::App().warningsound = "Yes";
    brenvik::App().UndreGrans = 30;
    brenvik::App().UndreGransAndradiskar = 4;
    const int64_t before = fw::Sound::playCount();
    // A name with parentheses, a comma and quotes checks that the texts and the mails carry it
    // unchanged.
    const char* names[] = {"Backup", "My Disk (2), \"old\""};
    std::vector<fw::Ref<fw::Window>> windows;
    for (const char* name : names)
        windows.push_back(openVarning2(name));
    ASSERT_EQ(openCount<class brenvik::Varning2>(), 2u);
    EXPECT_EQ(fw::Sound::playCount() - before, 2);
    for (size_t i = 0; i < windows.size(); ++i) {
        const std::string name = names[i];
        EXPECT_EQ(windows[i]->control<fw::StaticText>("StaticText1").Text().toUtf8(), name);
        EXPECT_EQ(windows[i]->control<fw::StaticText>("StaticText5").Text().toUtf8(),
                  "The amount of free space on the Volume " + name +
                      " is decreasing. It's now below the limit you've chosen in Brenvik");
    }
    ASSERT_TRUE(SmtpTestServer::waitFor([&] { return server.mails().size() == 2; }));
    std::vector<std::string> bodies;
    for (const QJsonObject& mail : server.mails())
        bodies.push_back(bodyOf(mail));
    // The mails may arrive in either order. The bodies match up to the volume name, so sorting
    // puts "Backup" first, in line with names.
    std::sort(bodies.begin(), bodies.end());
    for (size_t i = 0; i < bodies.size(); ++i) {
        const std::string name = names[i];
        // The first body line ends in "is ", so the name is followed by a blank and the line
        // break.
        EXPECT_NE(bodies[i].find("on The Volume " + name + " is \r\n"), std::string::npos) << bodies[i];
        EXPECT_NE(bodies[i].find("\r\nVolume: " + name + "\r\nWarning level: 4 GB\r\n"), std::string::npos);
    }

    // Closing one Varning2 leaves the other volume's window open.
    windows[0]->Close();
    EXPECT_FALSE(windows[1]->isClosed());
    EXPECT_EQ(openCount<class brenvik::Varning2>(), 1u);
}

// A link case: what opens the window, the control name of the link, and a lookup for the window
// the link should bring up.
struct LinkCase {
    const char* what;
    std::function<fw::Ref<fw::Window>()> open;
    const char* link;
    std::function<fw::Ref<fw::Window>()> target;
};

std::vector<LinkCase> linkCases()
{
    // varning goes through ProgramWindows; varning2 is created directly after the volume name it
    // shows is set.
    auto varning = [] { brenvik::ProgramWindows::showVarning(); return fw::Ref<fw::Window>(fw::findWindow<class brenvik::Varning>()); };
    auto varning2 = [] {
        brenvik::App().volnameforotherdrive = "Backup";
        return fw::Ref<fw::Window>(fw::createWindow<class brenvik::Varning2>());
    };
    // The targets only look up an open window, so they return null until the link has been
    // followed.
    auto advice = [] { return fw::Ref<fw::Window>(fw::findWindow<class brenvik::HowToFreeSpace>()); };
    auto prefs = [] { return fw::Ref<fw::Window>(fw::findWindow<class brenvik::PrefWin>()); };
    return {
        {"Varning, Simple ways to free space", varning, "StaticText2", advice},
        {"Varning, Show Preferences", varning, "StaticText3", prefs},
        {"Varning2, Show Preferences", varning2, "StaticText3", prefs},
    };
}

TEST_F(WarningWindowTest, LinksChangeColourThenShowTheirTargetAndClose)
{
    for (const LinkCase& c : linkCases()) {
        const fw::Ref<fw::Window> w = c.open();
        ASSERT_TRUE(w) << c.what;
        fw::StaticText& link = w->control<fw::StaticText>(c.link);
        EXPECT_TRUE(link.Bold());
        EXPECT_EQ(link.TextColor(), kRecordLinkColor) << c.what;
        link.MouseEnter.raise();
        EXPECT_EQ(link.TextColor(), fw::RGB(200, 20, 20)) << c.what;
        link.MouseExit.raise();
        EXPECT_EQ(link.TextColor(), fw::RGB(8, 27, 243)) << c.what;
        // MouseDown returns true, and the target stays unopened until the release.
        EXPECT_TRUE(link.MouseDown.raise(3, 4)) << c.what;
        EXPECT_EQ(link.TextColor(), fw::RGB(200, 200, 200)) << c.what;
        EXPECT_FALSE(c.target()) << c.what;

        // Released far outside the link: no hit test.
        link.MouseUp.raise(-500, 900);
        EXPECT_TRUE(w->isClosed()) << c.what;
        const fw::Ref<fw::Window> target = c.target();
        ASSERT_TRUE(target) << c.what;
        EXPECT_TRUE(target->Visible()) << c.what;
        // closeAll clears the target and anything left over, so the next case starts with no
        // windows.
        fw::Window::closeAll();
    }
}

TEST_F(WarningWindowTest, APressReleasedOutsideTheLinkStillFollowsIt)
{
    const fw::Ref<fw::Window> w = openVarning();
    ASSERT_TRUE(w);
    // Real QTest mouse events need the window exposed.
    exposed(*w);
    QWidget* label = w->control<fw::StaticText>("StaticText2").widget();
    ASSERT_TRUE(label);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    // Through the real widget, a press sets LinkText::kDownColor.
    EXPECT_EQ(w->control<fw::StaticText>("StaticText2").TextColor(), LinkText::kDownColor);
    // A release outside the label still closes the warning and opens the advice window.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(400, -200));
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(fw::findWindow<class brenvik::HowToFreeSpace>());
}

TEST_F(WarningWindowTest, OkAndTheCloseBoxCloseOnlyTheirWindow)
{
    const fw::Ref<fw::Window> varning = openVarning();
    const fw::Ref<fw::Window> a = openVarning2("A");
    const fw::Ref<fw::Window> b = openVarning2("B");
    ASSERT_TRUE(varning && a && b);
    // Pushing Okidoki closes a, and the close box closes b. varning stays open until its own
    // default button is pressed.
    a->control<fw::PushButton>("Okidoki").push();
    EXPECT_TRUE(a->isClosed());
    EXPECT_TRUE(b->closeBoxClicked());
    EXPECT_TRUE(b->isClosed());
    EXPECT_FALSE(varning->isClosed());
    EXPECT_TRUE(varning->pressDefaultButton());
    EXPECT_TRUE(varning->isClosed());
}

TEST_F(WarningWindowTest, TheIconIsTheBundlesOwn)
{
    // The icon file lies in the bundle's Resources folder, one level up from the folder that holds
    // the test program.
    const QImage own(QString::fromStdString(
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "../Resources/Brenvik.png")
            .string()));
    ASSERT_FALSE(own.isNull());
    const fw::Ref<fw::Window> w = openVarning();
    ASSERT_TRUE(w);
    const fw::Ref<fw::Picture> icon = w->control<fw::Canvas>("Canvas1").Backdrop();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 128);
    EXPECT_EQ(icon->Height(), 128);
    // Both images are converted to ARGB32 so they compare pixel by pixel whatever their stored
    // formats, and the file is scaled to the 128 by 128 of the backdrop.
    EXPECT_EQ(icon->toImage().convertToFormat(QImage::Format_ARGB32),
              own.scaled(128, 128).convertToFormat(QImage::Format_ARGB32));
}

// The windows answer their client's events: a sent mail, a refusal by the server and every
// socket error but 102 end the exchange (DisconnectFromServer); 102 is left alone. The effect
// shows on what else the client still has to do.
class WarningMailAnswerTest : public WarningWindowTest {
protected:
    // An extra message queued on the client. Once the exchange ends it is still in the queue,
    // unsent, which shows the exchange was ended.
    static fw::Ref<fw::EmailMessage> second(const char* recipient)
    {
        return brenvik::WarningMail::message("second", "Warning!", recipient);
    }
};

TEST_F(WarningMailAnswerTest, ASentMailEndsTheExchange)
{
    SmtpTestServer server;
    mailTo(server);
    const fw::Ref<fw::Window> w = openVarning();
    fw::SMTPSocket& client = clientOf(*w);
    const fw::Ref<fw::EmailMessage> more = second("bob@example.invalid");
    client.Messages().push_back(more);
    // The sent event after the first mail ends the exchange, so the server holds one mail and more
    // stays queued.
    client.SendMail(); // joins the exchange that is starting
    ASSERT_TRUE(SmtpTestServer::waitFor([&] { return !client.isSending(); }));
    EXPECT_EQ(server.mails().size(), 1);
    ASSERT_EQ(client.Messages().size(), 1u);
    EXPECT_EQ(client.Messages()[0], more);
}

TEST_F(WarningMailAnswerTest, ARefusalEndsTheExchange)
{
    // The server refuses this recipient, so the window's mail is refused and nothing is stored.
    SmtpTestServer server({"--refuse", "rcpt:refused@example.invalid"});
    mailTo(server);
    brenvik::App().emailMail = "refused@example.invalid";
    const fw::Ref<fw::Window> w = openVarning2("Backup");
    fw::SMTPSocket& client = clientOf(*w);
    const fw::Ref<fw::EmailMessage> more = second("bob@example.invalid");
    client.Messages().push_back(more);
    client.SendMail();
    ASSERT_TRUE(SmtpTestServer::waitFor([&] { return !client.isSending(); }));
    EXPECT_TRUE(server.mails().isEmpty());
    ASSERT_EQ(client.Messages().size(), 1u);
    EXPECT_EQ(client.Messages()[0], more);
}

TEST_F(WarningMailAnswerTest, ASocketErrorEndsEveryExchangeUnlessItIs102)
{
    // The window's own mail waits on a server that never answers; a second exchange, to a server
    // that fails, raises the socket error. Whether the waiting one goes on shows the answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // A port freed after listening, so connecting to it fails.
    const int closedPort = closed.serverPort();
    closed.close();
    SmtpTestServer hangsUp({"--hangup-on", "EHLO"});
    ASSERT_TRUE(hangsUp.isRunning());
    const struct {
        int port;
        int32_t code;
        bool stillSending;
    } cases[] = {{hangsUp.port(), brenvik::IgnoredSocketErrorCode, true}, {closedPort, 100, false}};
    for (const auto& c : cases) {
        // A silent server accepts the connection but never answers, which keeps the window's own
        // exchange waiting.
        SmtpTestServer silent({"--silent"});
        mailTo(silent);
        const fw::Ref<fw::Window> w = openVarning();
        fw::SMTPSocket& client = clientOf(*w);
        ASSERT_TRUE(client.isSending());
        // The same client is pointed at the failing port, so the second SendMail raises its error
        // on this client.
        client.setPort(c.port);
        client.Messages().push_back(second("bob@example.invalid"));
        client.SendMail();
        ASSERT_TRUE(SmtpTestServer::waitFor([&] { return client.LastErrorCode() != 0; })) << c.code;
        EXPECT_EQ(client.LastErrorCode(), c.code);
        // The full wait gives the handler time to end the exchange before isSending is read.
        SmtpTestServer::waitFor([] { return false; }, 300);
        EXPECT_EQ(client.isSending(), c.stillSending) << c.code;
        w->Close();
    }
}

} // namespace
