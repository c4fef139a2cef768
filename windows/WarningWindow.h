#pragma once

#include "ControlRecord.h"
#include "EmailMessage.h"
#include "ProgramWindow.h"
#include "Ref.h"
#include "String.h"
#include "WarningMail.h"

#include <cstdint>

namespace fw {
class SMTPSocket;
class StaticText;
} // namespace fw

namespace brenvik {

// What the two warning windows, Varning and Varning2, have in common: the window record but for
// its height; the "Ok" button, the icon, the red heading and the SMTP client TCPSocket1; the
// "Show Preferences" link StaticText3; and the Open event, which centres the window, plays the
// alarm when the sound setting is "YES" in any letter case and sends the window's variant of
// the warning e-mail when e-mail warnings are on. So the sound and the mail come once per
// created window; showing an open window again does neither.
class WarningWindow : public ProgramWindow {
public:
    void Okidoki_Action();
    bool StaticText3_MouseDown(int32_t x, int32_t y);
    void StaticText3_MouseUp(int32_t x, int32_t y);
    void StaticText3_MouseEnter();
    void StaticText3_MouseExit();
    void Canvas1_Open();
    void TCPSocket1_Error();
    void TCPSocket1_ServerError(int32_t code, const fw::String& text, const fw::Ref<fw::EmailMessage>& message);
    void TCPSocket1_MailSent();
    void TCPSocket1_ConnectionEstablished(const fw::String& greeting);
    void Event_Open();

protected:
    // The record of both: "Brenvik Warning", 653 wide, close and zoom boxes, white.
    WarningWindow(const char* className, int32_t height, WarningMail::Variant variant);

    static fw::ControlRecord okRecord(int32_t left, int32_t top);
    static fw::ControlRecord linkRecord(const char* name, int32_t left, int32_t top, int32_t width, const char* text);
    static fw::ControlRecord iconRecord();
    static fw::ControlRecord headingRecord();
    static fw::ControlRecord clientRecord();

    // Binds the events of the shared controls (Okidoki, StaticText3, Canvas1, TCPSocket1) to
    // the handlers above; the controls must exist.
    void bindSharedEvents();

    fw::StaticText& staticText(const char* name) const;
    fw::SMTPSocket& client() const;

private:
    WarningMail::Variant m_variant;
};

} // namespace brenvik
