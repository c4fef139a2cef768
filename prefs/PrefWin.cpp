/*
 * Runs the preferences window. Each control's Open handler fills it from the App settings, and the
 * check boxes' Open and Action handlers keep named groups of controls enabled to match. The arrow
 * buttons step numeric fields, and the test button sends a mail through the window's SMTP socket,
 * whose events report progress in statustext. "Done" copies everything back to App, resets
 * warnings whose limits changed, starts or stops the uptime check, writes the preferences and
 * closes the window. Nothing reaches App before "Done".
 */
#include "PrefWin.h"

#include "App.h"
#include "BevelButton.h"
#include "CenterOnMainScreen.h"
#include "CheckBox.h"
#include "Date.h"
#include "EditField.h"
#include "FolderItem.h"
#include "Listbox.h"
#include "MsgBox.h"
#include "SelectFolderDialog.h"
#include "StaticText.h"
#include "StringFunctions.h"
#include "WarningMail.h"
#include "plugins/VolumeFunctions.h"

#include <QDir>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace brenvik {

namespace {

// Controls that are enabled and disabled together.
using Group = std::initializer_list<const char*>;
// The names are the window's control names; setEnabled switches each group as one.
const Group kFontSizeControls = {"TypsnittUpp", "TypsnittNed", "typtext2", "TypsnittStorlek"};
const Group kServerGroup = {"youremailtxt", "tillfield", "compreftxt", "referencefield", "smtptxt",
                            "smtpfield", "smtpcheck", "portfield", "porttxt"};
const Group kAccountGroup = {"usertxt", "userfield", "passtxt", "passwfield"};
const Group kTestControls = {"statustext", "testbutt"};
const Group kOtherLimitGroup = {"StaticText4", "MinVal1", "BevelButton3", "BevelButton4", "StaticText5", "CheckBox3"};
const Group kVolumeListGroup = {"ListBox1", "BevelButton5", "BevelButton6"};

// The arrow buttons: each steps the number in its field by one on release; the font size stops
// at its bound (written as the bound's text), the two limits have none.
struct Arrow {
    const char* button;
    const char* field;
    double step;
    // The value at which stepping stops; none means no limit.
    std::optional<double> bound;
};

// Up and down arrows share a field: the font size runs between 10 and 18, while MinVal and MinVal1
// have no limits.
const Arrow kArrows[] = {
    {"TypsnittUpp", "TypsnittStorlek", +1, 18},
    {"TypsnittNed", "TypsnittStorlek", -1, 10},
    {"BevelButton1", "MinVal", +1, std::nullopt},
    {"BevelButton2", "MinVal", -1, std::nullopt},
    {"BevelButton3", "MinVal1", +1, std::nullopt},
    {"BevelButton4", "MinVal1", -1, std::nullopt},
};

// Throws for a name not in kArrows; every caller passes a name from the table.
const Arrow& arrow(std::string_view button)
{
    for (const Arrow& a : kArrows) {
        if (button == a.button)
            return a;
    }
    throw fw::NilObjectException("no arrow button " + std::string(button));
}

fw::String steppedText(const Arrow& a, double number)
{
    if (!a.bound)
        return fw::Str(number + a.step);
    // A value already at or past the bound snaps to it. Going up with bound 18, 17 gives 18, 18
    // stays 18 and 25 becomes 18; going down with bound 10, 11 gives 10 and 5 becomes 10.
    const bool withinBound = a.step > 0 ? number < *a.bound : number > *a.bound;
    return withinBound ? fw::Str(number + a.step) : fw::Str(*a.bound);
}

// LoginItemSet, warningsound and uptimeItemSet hold these strings, and the Open handlers compare
// them against kYes.
const fw::String kYes = "Yes";
const fw::String kNo = "No";

fw::String yesNo(bool value)
{
    return value ? kYes : kNo;
}

// Where the folder dialog of "+" starts: the startup volume's "Documents" folder, or the
// user's home folder where the startup volume has none (as on most Linux systems).
fw::Ref<fw::FolderItem> volumeDialogStart()
{
    fw::Ref<fw::FolderItem> documents = fw::Volume(0) ? fw::Volume(0)->Child("Documents") : nullptr;
    if (documents && documents->Directory())
        return documents;
    return fw::FolderItem::fromPosixPath(QDir::homePath().toStdString());
}

} // namespace

PrefWin::~PrefWin() = default;

// Returns the window's single instance from fw::singleWindow.
fw::Ref<class PrefWin> PrefWin()
{
    return fw::singleWindow<class PrefWin>();
}

void PrefWin::Event_Open()
{
    CenterOnMainScreen(*this);
    control<fw::EditField>("TypsnittStorlek").SetFocus();
    // Focus ends on MinVal, the later of the two calls.
    control<fw::EditField>("MinVal").SetFocus();
}

// ---- helpers ----

fw::CheckBox& PrefWin::checkBox(const char* name) const
{
    return control<fw::CheckBox>(name);
}

fw::EditField& PrefWin::field(const char* name) const
{
    return control<fw::EditField>(name);
}

void PrefWin::setEnabled(std::initializer_list<const char*> names, bool enabled)
{
    for (const char* name : names)
        control<fw::RectControl>(name).setEnabled(enabled);
}

void PrefWin::showNumber(const char* name, double value)
{
    fw::EditField& f = field(name);
    f.setText(fw::Str(value));
    // Puts the caret after the last character.
    f.setSelStart(fw::Len(f.Text()));
}

// ---- filling on opening: General, Appearance, Warnings ----

void PrefWin::CheckLoginItem_Open()
{
    // Only ever checks the box; any stored value other than kYes leaves it as it is.
    if (App().LoginItemSet == kYes)
        checkBox("CheckLoginItem").setValue(true);
}

void PrefWin::UseDefault_Open()
{
    // UseDef "Y" means the default look, which disables the font-size controls.
    const bool defaultLook = App().UseDef == "Y";
    checkBox("UseDefault").setValue(defaultLook);
    setEnabled(kFontSizeControls, !defaultLook);
}

void PrefWin::UseDefault_Action()
{
    setEnabled(kFontSizeControls, !checkBox("UseDefault").Value());
}

void PrefWin::UptimeChoise_Open()
{
    if (App().uptimeItemSet == kYes)
        checkBox("UptimeChoise").setValue(true);
}

void PrefWin::TypsnittStorlek_Open()
{
    field("TypsnittStorlek").setText(fw::Str(App().Fontsized));
}

// An unknown startup limit (no reading of the startup volume yet) shows as an empty field, so
// that "Done" cannot store it as 0.
void PrefWin::MinVal_Open()
{
    if (App().startupLimitKnown())
        showNumber("MinVal", App().UndreGrans);
    else
        field("MinVal").setText("");
}

void PrefWin::checksound_Open()
{
    if (App().warningsound == kYes)
        checkBox("checksound").setValue(true);
}

void PrefWin::MinVal1_Open()
{
    showNumber("MinVal1", App().UndreGransAndradiskar);
}

void PrefWin::showiconcheck_Open()
{
    checkBox("showiconcheck").setValue(App().ShowIcon);
}

// ---- the arrows ----

bool PrefWin::pressArrow(const char* button)
{
    // Only shows the arrow pressed; the step happens on release.
    control<fw::BevelButton>(button).setValue(true);
    return true;
}

bool PrefWin::releaseArrow(const char* button)
{
    const Arrow& a = arrow(button);
    fw::EditField& f = field(a.field);
    // Reads the field's current text, so a value typed by hand is stepped too.
    f.setText(steppedText(a, fw::Val(f.Text())));
    control<fw::BevelButton>(button).setValue(false);
    return false;
}

bool PrefWin::TypsnittUpp_MouseDown(int32_t, int32_t) { return pressArrow("TypsnittUpp"); }
bool PrefWin::TypsnittUpp_MouseUp(int32_t, int32_t) { return releaseArrow("TypsnittUpp"); }
bool PrefWin::TypsnittNed_MouseDown(int32_t, int32_t) { return pressArrow("TypsnittNed"); }
bool PrefWin::TypsnittNed_MouseUp(int32_t, int32_t) { return releaseArrow("TypsnittNed"); }
bool PrefWin::BevelButton1_MouseDown(int32_t, int32_t) { return pressArrow("BevelButton1"); }
bool PrefWin::BevelButton1_MouseUp(int32_t, int32_t) { return releaseArrow("BevelButton1"); }
bool PrefWin::BevelButton2_MouseDown(int32_t, int32_t) { return pressArrow("BevelButton2"); }
bool PrefWin::BevelButton2_MouseUp(int32_t, int32_t) { return releaseArrow("BevelButton2"); }
bool PrefWin::BevelButton3_MouseDown(int32_t, int32_t) { return pressArrow("BevelButton3"); }
bool PrefWin::BevelButton3_MouseUp(int32_t, int32_t) { return releaseArrow("BevelButton3"); }
bool PrefWin::BevelButton4_MouseDown(int32_t, int32_t) { return pressArrow("BevelButton4"); }
bool PrefWin::BevelButton4_MouseUp(int32_t, int32_t) { return releaseArrow("BevelButton4"); }

// ---- "Done" ----

void PrefWin::Okidoki_Action()
{
    class App& app = App();
    // Stored as one text of "name:" per row, which ListBox1_Open splits again.
    app.OtherVolumesString = volumeListText();
    rearmWarnings(app);
    storeSettings(app);
    // Checked turns the uptime check on and runs it at once; unchecked shuts it before recording
    // kNo.
    if (checkBox("UptimeChoise").Value()) {
        app.uptimeItemSet = kYes;
        app.CheckStartUptime();
        app.UptimeCheck();
    } else {
        app.CloseSysUptime();
        app.uptimeItemSet = kNo;
    }
    // The preferences are written only after every setting above is in App.
    app.tempUpdate();
    app.writePrefs();
    Close();
}

fw::String PrefWin::volumeListText() const
{
    const fw::Listbox& list = control<fw::Listbox>("ListBox1");
    fw::String text;
    // Every row is followed by a colon: rows Data and Backup give "Data:Backup:".
    for (int32_t row = 0; row < list.ListCount(); ++row)
        text += list.List(row) + ":";
    return text;
}

// Compares the fields with the settings as they were, before storeSettings overwrites them.
void PrefWin::rearmWarnings(class App& app) const
{
    // A startup limit that differs from the stored one sets VarningUtford back to false; an
    // unchanged limit leaves it.
    if (fw::Val(field("MinVal").Text()) != app.UndreGrans)
        app.VarningUtford = false;
    const double otherLimit = fw::Val(field("MinVal1").Text());
    // Changing the other-volume limit or the CheckBox3 state empties varnadevolumes; otherwise it
    // keeps its entries.
    if (otherLimit != app.UndreGransAndradiskar || checkBox("CheckBox3").Value() != app.SuperAllVol) {
        app.varnadevolumes.clear();
    }
}

void PrefWin::storeSettings(class App& app) const
{
    // With the limit unknown and the field left empty, the limit stays unknown; otherwise the
    // field's number goes through setStartupLimit.
    if (app.startupLimitKnown() || !field("MinVal").Text().isEmpty())
        app.setStartupLimit(fw::Val(field("MinVal").Text()));
    app.UndreGransAndradiskar = fw::Val(field("MinVal1").Text());
    // The field is parsed as a number and then converted to an integer.
    app.Fontsized = fw::toInt32(fw::Val(field("TypsnittStorlek").Text()));
    app.LoginItemSet = yesNo(checkBox("CheckLoginItem").Value());
    app.warningsound = yesNo(checkBox("checksound").Value());
    app.emailWarn = checkBox("CheckBox1").Value();
    app.emailWarnSMTPpass = checkBox("smtpcheck").Value();
    app.emailMail = field("tillfield").Text();
    app.emailSMTP = field("smtpfield").Text();
    app.emailReference = field("referencefield").Text();
    app.emailUsername = field("userfield").Text();
    app.emailPassword = field("passwfield").Text();
    app.smtpport = fw::toInt32(fw::Val(field("portfield").Text()));
    app.OtherVolumesChecked = checkBox("CheckBox2").Value();
    app.SuperAllVol = checkBox("CheckBox3").Value();
    app.ShowIcon = checkBox("showiconcheck").Value();
    // The same Y/N encoding that UseDefault_Open reads.
    app.UseDef = checkBox("UseDefault").Value() ? "Y" : "N";
}

// ---- e-mail settings and the test mail ----

void PrefWin::tillfield_Open()
{
    field("tillfield").setText(App().emailMail);
}

void PrefWin::smtpfield_Open()
{
    field("smtpfield").setText(App().emailSMTP);
}

void PrefWin::userfield_Open()
{
    field("userfield").setText(App().emailUsername);
}

void PrefWin::passwfield_Open()
{
    field("passwfield").setText(App().emailPassword);
}

void PrefWin::referencefield_Open()
{
    field("referencefield").setText(App().emailReference);
}

void PrefWin::portfield_Open()
{
    field("portfield").setText(fw::Str(App().smtpport));
}

void PrefWin::CheckBox1_Open()
{
    const class App& app = App();
    // With e-mail on, the server fields and test controls are enabled, and the account fields are
    // enabled only when SMTP authentication was stored as on. With e-mail off everything is
    // disabled, and portfield and porttxt are also switched one by one.
    if (app.emailWarn) {
        checkBox("CheckBox1").setValue(true);
        setEnabled(kServerGroup, true);
        if (app.emailWarnSMTPpass) {
            checkBox("smtpcheck").setValue(true);
            setEnabled(kAccountGroup, true);
        }
        setEnabled(kTestControls, true);
    } else {
        setEnabled({"portfield"}, false);
        checkBox("CheckBox1").setValue(false);
        setEnabled(kServerGroup, false);
        setEnabled(kAccountGroup, false);
        setEnabled(kTestControls, false);
        setEnabled({"porttxt"}, false);
    }
}

void PrefWin::CheckBox1_Action()
{
    // Turning e-mail back on restores the account fields only if smtpcheck is still checked.
    if (checkBox("CheckBox1").Value()) {
        setEnabled(kServerGroup, true);
        if (checkBox("smtpcheck").Value())
            setEnabled(kAccountGroup, true);
        setEnabled(kTestControls, true);
    } else {
        setEnabled(kServerGroup, false);
        setEnabled(kAccountGroup, false);
        setEnabled(kTestControls, false);
    }
}

void PrefWin::smtpcheck_Action()
{
    setEnabled(kAccountGroup, checkBox("smtpcheck").Value());
}

void PrefWin::testbutt_Action()
{
    const fw::Ref<fw::Date> now = fw::makeRef<fw::Date>();
    const fw::String reference = field("referencefield").Text();
    // The test uses the stored startup limit, App().UndreGrans, rather than the MinVal field. The
    // reference, recipient and server come from the fields as edited, so they can be tried before
    // "Done".
    const WarningMail::Facts facts{reference, fw::String(), App().UndreGrans};
    const fw::String body = fw::String("(THIS IS JUST A TEST)") + fw::Chr(13) +
                            WarningMail::body(WarningMail::Variant::StartupDisk, facts, *now);
    const fw::Ref<fw::EmailMessage> mail =
        WarningMail::message(reference + " TEST", body, field("tillfield").Text());

    const WarningMail::Server server{field("smtpfield").Text(), fw::toInt32(fw::Val(field("portfield").Text())),
                                     field("userfield").Text(), field("passwfield").Text()};
    // Only starts the sending; the outcome comes back through the TCPSocket1 event handlers below.
    WarningMail::post(control<fw::SMTPSocket>("TCPSocket1"), server, mail);
}

void PrefWin::showStatus(const fw::String& text)
{
    control<fw::StaticText>("statustext").setText(text);
}

void PrefWin::TCPSocket1_Error()
{
    fw::SMTPSocket& socket = control<fw::SMTPSocket>("TCPSocket1");
    // IgnoredSocketErrorCode leaves both the status text and the connection untouched.
    if (socket.LastErrorCode() == IgnoredSocketErrorCode)
        return;
    // Any other error shows its code and drops the connection.
    showStatus("Error: " + fw::Str(socket.LastErrorCode()));
    socket.DisconnectFromServer();
}

void PrefWin::TCPSocket1_ServerError(int32_t, const fw::String& text, const fw::Ref<fw::EmailMessage>&)
{
    showStatus(text);
    control<fw::SMTPSocket>("TCPSocket1").DisconnectFromServer();
}

void PrefWin::TCPSocket1_MailSent()
{
    showStatus("Message Sent.");
    control<fw::SMTPSocket>("TCPSocket1").DisconnectFromServer();
}

void PrefWin::TCPSocket1_ConnectionEstablished(const fw::String&)
{
    showStatus("Connected");
}

// ---- the other-volume list ----

void PrefWin::CheckBox2_Open()
{
    const bool watching = App().OtherVolumesChecked;
    checkBox("CheckBox2").setValue(watching);
    setEnabled(kOtherLimitGroup, watching);
}

void PrefWin::CheckBox3_Open()
{
    // Reads CheckBox2's control value, so it reflects the stored setting only if CheckBox2_Open
    // has already run. With both boxes off, the list group is left as it is.
    if (App().SuperAllVol) {
        checkBox("CheckBox3").setValue(true);
        setEnabled(kVolumeListGroup, false);
    } else if (checkBox("CheckBox2").Value()) {
        checkBox("CheckBox3").setValue(false);
        setEnabled(kVolumeListGroup, true);
    }
}

void PrefWin::ListBox1_Open()
{
    const fw::String& names = App().OtherVolumesString;
    fw::Listbox& list = control<fw::Listbox>("ListBox1");
    // The stored text ends with a colon, so its last field is empty and is skipped: "Data:Backup:"
    // counts 3 fields and adds 2 rows.
    const int32_t fields = fw::CountFields(names, ":");
    for (int32_t i = 1; i <= fields - 1; ++i)
        list.AddRow(fw::NthField(names, ":", i));
}

void PrefWin::CheckBox2_Action()
{
    if (checkBox("CheckBox2").Value()) {
        setEnabled(kOtherLimitGroup, true);
        // The volume list is enabled only while CheckBox3 is off.
        if (!checkBox("CheckBox3").Value())
            setEnabled(kVolumeListGroup, true);
    } else {
        setEnabled(kOtherLimitGroup, false);
        setEnabled(kVolumeListGroup, false);
    }
}

void PrefWin::CheckBox3_Action()
{
    setEnabled(kVolumeListGroup, !checkBox("CheckBox3").Value());
}

void PrefWin::BevelButton5_Action()
{
    fw::SelectFolderDialog dialog;
    dialog.setActionButtonCaption("Select");
    dialog.setTitle("Select A Volume");
    dialog.setPromptText("Select A Volume");
    dialog.setInitialDirectory(volumeDialogStart());
    // The window is hidden while the modal folder dialog is up and is shown again whatever the
    // choice.
    Hide();
    if (const fw::Ref<fw::FolderItem> chosen = dialog.ShowModal())
        addVolume(chosen);
    Show();
}

void PrefWin::addVolume(const fw::Ref<fw::FolderItem>& folder)
{
    // Only a volume root, whose absolute path is its name followed by a colon, is accepted.
    if (!(folder->AbsolutePath() == folder->Name() + ":")) {
        fw::MsgBox("This doesn't seem to be a Volume.");
        return;
    }
    // The startup volume is refused; any other volume is added by name.
    if (IsStartupVolume(folder))
        fw::MsgBox("You Can't Add your System Volume.");
    else
        control<fw::Listbox>("ListBox1").AddRow(folder->Name());
}

void PrefWin::BevelButton6_Action()
{
    fw::Listbox& list = control<fw::Listbox>("ListBox1");
    // Rows are removed starting from the last, so a removal never shifts a row that is still to be
    // checked.
    for (int32_t row = list.ListCount() - 1; row >= 0; --row) {
        if (list.Selected(row))
            list.RemoveRow(row);
    }
}

} // namespace brenvik
