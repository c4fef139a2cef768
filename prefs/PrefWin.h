#pragma once

#include "EmailMessage.h"
#include "ProgramWindow.h"
#include "Ref.h"
#include "SMTPSocket.h"
#include "String.h"

#include <cstdint>
#include <initializer_list>

namespace fw {
class CheckBox;
class EditField;
class FolderItem;
} // namespace fw

namespace brenvik {

class App;

// The preferences window: four tabs ("General", "Appearance", "Warnings", "Other Volumes") and
// "Done". It is a working copy of App's settings: its controls are filled once, when it is
// created, and only "Done" (Okidoki_Action) writes them back, runs one tick, saves the
// preferences and closes the window. It has no close box; going away in any other way loses
// every edit. It sends a test mail through its own SMTP client TCPSocket1.
//
// The handlers are public and keep the window's slot order; each runs on the main thread with
// this window as its object, bound to its control's event by _CreateControls0.
class PrefWin : public ProgramWindow {
public:
    // The window's own SMTP client kind; it adds nothing to the framework's.
    class TCPSocket1 final : public fw::SMTPSocket {};

    // The name under which the runtime knows the class.
    static constexpr const char* kClassName = "PrefWin";

    PrefWin();

    void _CreateControls0() override;
    void Okidoki_Action();
    void TCPSocket1_Error();
    void TCPSocket1_ServerError(int32_t code, const fw::String& text, const fw::Ref<fw::EmailMessage>& message);
    void TCPSocket1_MailSent();
    void TCPSocket1_ConnectionEstablished(const fw::String& greeting);
    void CheckLoginItem_Open();
    void UseDefault_Open();
    void UseDefault_Action();
    void UptimeChoise_Open();
    bool TypsnittUpp_MouseDown(int32_t x, int32_t y);
    bool TypsnittUpp_MouseUp(int32_t x, int32_t y);
    bool TypsnittNed_MouseDown(int32_t x, int32_t y);
    bool TypsnittNed_MouseUp(int32_t x, int32_t y);
    void TypsnittStorlek_Open();
    void MinVal_Open();
    bool BevelButton1_MouseDown(int32_t x, int32_t y);
    bool BevelButton1_MouseUp(int32_t x, int32_t y);
    bool BevelButton2_MouseDown(int32_t x, int32_t y);
    bool BevelButton2_MouseUp(int32_t x, int32_t y);
    void checksound_Open();
    void CheckBox1_Action();
    void CheckBox1_Open();
    void tillfield_Open();
    void smtpfield_Open();
    void userfield_Open();
    void passwfield_Open();
    void testbutt_Action();
    void referencefield_Open();
    void smtpcheck_Action();
    void MinVal1_Open();
    bool BevelButton3_MouseDown(int32_t x, int32_t y);
    bool BevelButton3_MouseUp(int32_t x, int32_t y);
    bool BevelButton4_MouseDown(int32_t x, int32_t y);
    bool BevelButton4_MouseUp(int32_t x, int32_t y);
    void CheckBox2_Action();
    void CheckBox2_Open();
    void CheckBox3_Action();
    void CheckBox3_Open();
    void ListBox1_Open();
    void BevelButton5_Action();
    void BevelButton6_Action();
    void portfield_Open();
    void showiconcheck_Open();
    void Event_Open();

protected:
    ~PrefWin() override;

private:
    fw::CheckBox& checkBox(const char* name) const;
    fw::EditField& field(const char* name) const;
    void setEnabled(std::initializer_list<const char*> names, bool enabled);
    void showNumber(const char* name, double value);
    void showStatus(const fw::String& text);
    bool pressArrow(const char* button);
    bool releaseArrow(const char* button);
    fw::String volumeListText() const;
    void rearmWarnings(class App& app) const;
    void storeSettings(class App& app) const;
    void addVolume(const fw::Ref<fw::FolderItem>& folder);
};

// The global accessor: the open preferences window, or a new one when none is open. It does not
// bring the window to the front; callers call Show() right after. (The function hides the class
// name: write `class PrefWin` for the type outside the class.)
fw::Ref<class PrefWin> PrefWin();

} // namespace brenvik
