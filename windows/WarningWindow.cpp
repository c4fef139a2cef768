/*
 * Holds the shared parts of the two warning windows. Record builders supply controls that each
 * subclass places in its own array. bindSharedEvents wires the shared controls by name. The socket
 * handlers disconnect after a sent mail, after a server error and after most socket errors. Open
 * centres the window and starts the sound and the mail.
 */
#include "WarningWindow.h"

#include "App.h"
#include "Canvas.h"
#include "CenterOnMainScreen.h"
#include "IconCanvas.h"
#include "LinkText.h"
#include "PrefWin.h"
#include "ProgramResources.h"
#include "PushButton.h"
#include "SMTPSocket.h"
#include "Sound.h"
#include "StaticText.h"

namespace brenvik {

namespace {

const fw::Color kLinkColor = fw::Color::fromRgb(0x082FDF);
const fw::Color kHeadingColor = fw::Color::fromRgb(0xFF002E);

} // namespace

// Subclasses differ only in height and variant. The variant is kept so that Event_Open can choose
// which mail body to send.
WarningWindow::WarningWindow(const char* className, int32_t height, WarningMail::Variant variant)
    : ProgramWindow(className,
                    {
                        .title = "Brenvik Warning",
                        .width = 653,
                        .height = height,
                        .placement = 0,
                        .closeBox = true,
                        .zoomBox = true,
                        .hasBackColor = true,
                        .backColor = fw::Color::fromRgb(0xFFFFFF),
                    }),
      m_variant(variant)
{
    Open.bind(this, &WarningWindow::Event_Open);
}

// Each builder fixes a control name (Okidoki, Canvas1, StaticText4, TCPSocket1). bindSharedEvents
// and the accessors below look these names up, so renaming one here breaks those lookups.
fw::ControlRecord WarningWindow::okRecord(int32_t left, int32_t top)
{
    return {"Okidoki", "PushButton",
            {{"Left", left}, {"Top", top}, {"Width", 85}, {"Height", 20}, {"Default", true}, {"Caption", "Ok"}}};
}

// The name is a parameter so that Varning can make both StaticText2 and StaticText3, though the
// shared handlers serve only StaticText3.
fw::ControlRecord WarningWindow::linkRecord(const char* name, int32_t left, int32_t top, int32_t width,
                                            const char* text)
{
    return {name, "StaticText",
            {{"Left", left}, {"Top", top}, {"Width", width}, {"Height", 20}, {"Bold", true},
             {"TextColor", kLinkColor}, {"TextAlign", 0}, {"Text", text}}};
}

fw::ControlRecord WarningWindow::iconRecord()
{
    return {"Canvas1", "Canvas",
            {{"Left", 266}, {"Top", 47}, {"Width", 129}, {"Height", 129}, {"AcceptFocus", false},
             {"EraseBackground", true}}};
}

fw::ControlRecord WarningWindow::headingRecord()
{
    return {"StaticText4", "StaticText",
            {{"Left", 7}, {"Top", 14}, {"Width", 646}, {"Height", 29}, {"Bold", true}, {"TextSize", 20},
             {"TextColor", kHeadingColor}, {"TextAlign", 1}, {"Text", "A Warning from your Brenvik!"}}};
}

fw::ControlRecord WarningWindow::clientRecord()
{
    // The client is created with an empty address and port 0; post sets the real server before
    // each send.
    return {"TCPSocket1", "SMTPSocket", {{"Address", ""}, {"Port", 0}}};
}

void WarningWindow::bindSharedEvents()
{
    // Each subclass calls this after addControls. Varning2 binds its text Open events only after
    // this call.
    control<fw::PushButton>("Okidoki").Action.bind(this, &WarningWindow::Okidoki_Action);
    fw::StaticText& link = staticText("StaticText3");
    link.MouseDown.bind(this, &WarningWindow::StaticText3_MouseDown);
    link.MouseUp.bind(this, &WarningWindow::StaticText3_MouseUp);
    link.MouseEnter.bind(this, &WarningWindow::StaticText3_MouseEnter);
    link.MouseExit.bind(this, &WarningWindow::StaticText3_MouseExit);
    control<fw::Canvas>("Canvas1").Open.bind(this, &WarningWindow::Canvas1_Open);
    fw::SMTPSocket& socket = client();
    socket.Error.bind(this, &WarningWindow::TCPSocket1_Error);
    socket.ServerError.bind(this, &WarningWindow::TCPSocket1_ServerError);
    socket.MailSent.bind(this, &WarningWindow::TCPSocket1_MailSent);
    socket.ConnectionEstablished.bind(this, &WarningWindow::TCPSocket1_ConnectionEstablished);
}

fw::StaticText& WarningWindow::staticText(const char* name) const
{
    return control<fw::StaticText>(name);
}

fw::SMTPSocket& WarningWindow::client() const
{
    return control<fw::SMTPSocket>("TCPSocket1");
}

void WarningWindow::Okidoki_Action()
{
    Close();
}

bool WarningWindow::StaticText3_MouseDown(int32_t x, int32_t y)
{
    return LinkText::mouseDown(staticText("StaticText3"));
}

void WarningWindow::StaticText3_MouseUp(int32_t x, int32_t y)
{
    // As with Varning's link, the target is a lambda, so PrefWin is obtained only when the button
    // is released.
    LinkText::mouseUp(*this, [] { return fw::Ref<fw::Window>(PrefWin()); });
}

void WarningWindow::StaticText3_MouseEnter()
{
    LinkText::mouseEnter(staticText("StaticText3"));
}

void WarningWindow::StaticText3_MouseExit()
{
    LinkText::mouseExit(staticText("StaticText3"));
}

void WarningWindow::Canvas1_Open()
{
    IconCanvas::fill(control<fw::Canvas>("Canvas1"));
}

void WarningWindow::TCPSocket1_Error()
{
    // Any error code other than IgnoredSocketErrorCode disconnects the client; the error is not
    // reported anywhere here.
    if (client().LastErrorCode() != IgnoredSocketErrorCode)
        client().DisconnectFromServer();
}

void WarningWindow::TCPSocket1_ServerError(int32_t code, const fw::String& text,
                                           const fw::Ref<fw::EmailMessage>& message)
{
    client().DisconnectFromServer();
}

void WarningWindow::TCPSocket1_MailSent()
{
    client().DisconnectFromServer();
}

// Bound but empty, so the server's greeting is ignored.
void WarningWindow::TCPSocket1_ConnectionEstablished(const fw::String& greeting) {}

void WarningWindow::Event_Open()
{
    CenterOnMainScreen(*this);
    const class App& app = App();
    // The sound and the mail use separate settings, so the mail is still sent when the sound is
    // off.
    if (app.warningsound == "YES") {
        // alarm may return nothing; in that case no sound plays and the mail step still runs.
        if (const fw::Ref<fw::Sound> sound = alarm())
            sound->Play();
    }
    if (app.emailWarn)
        WarningMail::send(m_variant, client());
}

} // namespace brenvik
