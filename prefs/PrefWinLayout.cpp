// The preferences window as data: its record, its 48 controls in creation order and the 43
// control events bound to its methods.
#include "PrefWin.h"

#include "BevelButton.h"
#include "CheckBox.h"
#include "Color.h"
#include "ControlRecord.h"
#include "EditField.h"
#include "Listbox.h"
#include "PreferenceKeys.h"
#include "ProgramResources.h"
#include "PushButton.h"
#include "TabPanel.h"

#include <initializer_list>

namespace brenvik {

namespace {

using fw::ControlRecord;
using fw::PropertySetting;

// No close box: the window goes away through "Done" only.
const fw::WindowRecord kWindow{
    .title = "",
    .width = 547,
    .height = 330,
    .placement = 0,
};

// Tab panel indexes: 0 on the window itself, 1 to 4 on the panel of that tab.
constexpr int32_t kWindowItself = 0, kGeneral = 1, kAppearance = 2, kWarnings = 3, kOtherVolumes = 4;

// The kind of the window's own SMTP client, which the class table does not make.
constexpr const char* kOwnSocketKind = "TCPSocket1";

// The colour of Line1, the only control that sets LineColor.
const fw::Color kBlack = fw::Color::fromRgb(0x000000);
// The text colour of StaticText6, the small note under "Supervise All Volumes" on the Other
// Volumes tab.
const fw::Color kGrey = fw::Color::fromRgb(0x555555);

// A control's rectangle in window coordinates, in the order row() copies it: {8, 14, 528, 276} is
// left 8, top 14, width 528, height 276.
struct Place {
    int32_t left, top, width, height;
};

// One control as the window declares it: the tab it stands on, its place and size, and what its
// record sets beyond its kind's defaults.
ControlRecord row(const char* name, const char* kind, int32_t tab, Place at,
                  std::initializer_list<PropertySetting> settings = {})
{
    // Every record made by row() starts with the same five properties in the same order (tab
    // index, then left, top, width, height), so two records differ only in the settings that
    // follow.
    ControlRecord r{name, kind, {{"TabPanelIndex", tab}, {"Left", at.left}, {"Top", at.top},
                                 {"Width", at.width}, {"Height", at.height}}};
    // The extra settings are appended after the placement ones in their written order; with none,
    // as for the arrow BevelButtons, the record holds only the five placement properties.
    r.properties.insert(r.properties.end(), settings);
    return r;
}

// _CreateControls0 walks this array front to back, so this is the order in which controls are
// created, and each control gets its icon and events right after it is made. TCPSocket1 and Line1
// are full records rather than row() calls: the socket has no tab or rectangle, and the line is
// placed by two end points. TabPanel1's tab names are separated by \r, and their order gives the
// indexes 1 to 4 that the other rows use.
const ControlRecord kControls[] = {
    row("TabPanel1", "TabPanel", kWindowItself, {8, 14, 528, 276},
        {{"TabDefinition", "General\rAppearance\rWarnings\rOther Volumes"}, {"Value", 0}}),
    row("Okidoki", "PushButton", kWindowItself, {456, 302, 80, 20},
        {{"Caption", "Done"}, {"Default", false}, {"Cancel", false}}),
    {"TCPSocket1", kOwnSocketKind, {{"Address", ""}, {"Port", 0}}},
    row("StaticText1", "StaticText", kGeneral, {20, 71, 217, 22}, {{"Text", "Show warning when it's less than"}}),
    row("StaticText2", "StaticText", kGeneral, {295, 71, 224, 22}, {{"Text", "GB free space on my startup disk"}}),
    row("CheckLoginItem", "CheckBox", kGeneral, {32, 125, 365, 19},
        {{"Caption", " Open Brenvik automatically when I log on"}}),
    row("typtext2", "StaticText", kAppearance, {38, 181, 69, 20}, {{"Text", "Font Size"}}),
    row("UseDefault", "CheckBox", kAppearance, {20, 128, 338, 20}, {{"Caption", " Use System Font Preferences"}}),
    row("StaticText3", "StaticText", kGeneral, {17, 253, 100, 20}, {{"Text", "Bonus feature:"}, {"Bold", true}}),
    row("UptimeChoise", "CheckBox", kGeneral, {118, 254, 268, 20},
        {{"Caption", " Show Computer Uptime in menu bar"}}),
    {"Line1", "Line", {{"TabPanelIndex", kGeneral}, {"X1", 14}, {"Y1", 240}, {"X2", 371}, {"Y2", 241},
                       {"BorderWidth", 1}, {"LineColor", kBlack}}},
    row("TypsnittUpp", "BevelButton", kAppearance, {129, 180, 9, 11}),
    row("TypsnittNed", "BevelButton", kAppearance, {129, 192, 9, 11}),
    row("TypsnittStorlek", "EditField", kAppearance, {101, 181, 26, 22},
        {{"Text", "0"}, {"ReadOnly", true}, {"UseFocusRing", false}}),
    row("MinVal", "EditField", kGeneral, {233, 71, 47, 22}, {{"Text", "0"}, {"UseFocusRing", false}}),
    row("BevelButton1", "BevelButton", kGeneral, {282, 70, 9, 11}),
    row("BevelButton2", "BevelButton", kGeneral, {282, 82, 9, 11}),
    row("checksound", "CheckBox", kWarnings, {20, 62, 194, 20}, {{"Caption", " Play warning sound"}}),
    row("CheckBox1", "CheckBox", kWarnings, {20, 102, 160, 20}, {{"Caption", " Warn through E-Mail"}}),
    row("tillfield", "EditField", kWarnings, {20, 155, 210, 22}, {{"Text", ""}, {"UseFocusRing", true}}),
    row("smtpfield", "EditField", kWarnings, {263, 155, 198, 22},
        {{"Text", PreferenceKeys::kDefaultSmtpServer}, {"UseFocusRing", true}}),
    row("userfield", "EditField", kWarnings, {263, 212, 161, 22},
        {{"Text", ""}, {"UseFocusRing", true}, {"Enabled", false}}),
    row("passwfield", "EditField", kWarnings, {263, 245, 161, 22},
        {{"Text", ""}, {"Password", true}, {"UseFocusRing", true}, {"Enabled", false}}),
    row("testbutt", "PushButton", kWarnings, {182, 227, 50, 20}, {{"Caption", "Test"}, {"TextSize", 10}}),
    row("statustext", "StaticText", kWarnings, {20, 253, 139, 32}, {{"Text", "status...."}}),
    row("referencefield", "EditField", kWarnings, {20, 194, 212, 22}, {{"Text", "Mac 00001"}, {"UseFocusRing", true}}),
    row("youremailtxt", "StaticText", kWarnings, {20, 135, 58, 20}, {{"Text", "Your email:"}, {"TextSize", 10}}),
    row("smtptxt", "StaticText", kWarnings, {263, 135, 58, 20}, {{"Text", "Smtp:"}, {"TextSize", 10}}),
    row("smtpcheck", "CheckBox", kWarnings, {263, 180, 192, 20},
        {{"Caption", "Im using authenticated SMTP"}, {"TextSize", 10}}),
    row("compreftxt", "StaticText", kWarnings, {20, 176, 108, 20}, {{"Text", "Computer Reference:"}, {"TextSize", 10}}),
    row("usertxt", "StaticText", kWarnings, {263, 196, 100, 20},
        {{"Text", "Username:"}, {"TextSize", 10}, {"Enabled", false}}),
    row("passtxt", "StaticText", kWarnings, {263, 228, 100, 20},
        {{"Text", "password:"}, {"TextSize", 10}, {"Enabled", false}}),
    row("MinVal1", "EditField", kOtherVolumes, {233, 90, 47, 22},
        {{"Text", "0"}, {"UseFocusRing", false}, {"Enabled", false}}),
    row("BevelButton3", "BevelButton", kOtherVolumes, {282, 89, 9, 11}, {{"Enabled", false}}),
    row("BevelButton4", "BevelButton", kOtherVolumes, {282, 101, 9, 11}, {{"Enabled", false}}),
    row("StaticText4", "StaticText", kOtherVolumes, {20, 90, 217, 22},
        {{"Text", "Show warning when it's less than"}, {"Enabled", false}}),
    row("StaticText5", "StaticText", kOtherVolumes, {295, 90, 241, 22},
        {{"Text", "GB free space on my other Volume(s)\r"}, {"Enabled", false}}),
    row("CheckBox2", "CheckBox", kOtherVolumes, {20, 58, 202, 20}, {{"Caption", "Supervise Other Volumes"}}),
    row("CheckBox3", "CheckBox", kOtherVolumes, {43, 124, 167, 20},
        {{"Caption", "Supervise All Volumes"}, {"Value", true}, {"Enabled", false}}),
    row("ListBox1", "Listbox", kOtherVolumes, {364, 135, 147, 103},
        {{"InitialValue", ""}, {"ColumnCount", 1}, {"SelectionType", 0}, {"Enabled", false}}),
    row("Separator1", "Separator", kOtherVolumes, {24, 115, 499, 8}),
    row("BevelButton5", "BevelButton", kOtherVolumes, {364, 240, 22, 22},
        {{"Caption", "+"}, {"Bold", true}, {"Enabled", false}}),
    row("BevelButton6", "BevelButton", kOtherVolumes, {388, 240, 22, 22},
        {{"Caption", "-"}, {"Bold", true}, {"Enabled", false}}),
    row("StaticText6", "StaticText", kOtherVolumes, {62, 140, 246, 20},
        {{"Text", "Includes disk images, usb-stick etc. "}, {"TextSize", 10}, {"TextColor", kGrey}}),
    row("portfield", "EditField", kWarnings, {473, 155, 48, 22}, {{"Text", "25"}, {"UseFocusRing", true}}),
    row("porttxt", "StaticText", kWarnings, {473, 135, 26, 20}, {{"Text", "Port:"}, {"TextSize", 10}}),
    row("showiconcheck", "CheckBox", kAppearance, {20, 62, 271, 20}, {{"Caption", " Show Brenvik icon in menu bar"}}),
    row("StaticText7", "StaticText", kAppearance, {44, 82, 336, 20},
        {{"Text", "The setting will take action after you have relaunched Brenvik"}, {"TextSize", 10}}),
};

// The arrow buttons' icons, which their records do not hold: picture 168 up, 169 down.
struct ArrowIcon {
    // The name of a BevelButton record in kControls; a name that matches no record never gets its
    // icon.
    const char* button;
    // Called each time the matching record is created, so the picture is fetched then, not when
    // this table is built.
    fw::Ref<fw::Picture> (*picture)();
};

// Each up arrow is paired with the down arrow directly beneath it. TypsnittUpp sits at top 180 and
// TypsnittNed at top 192; both are 11 high, which leaves a 1-pixel gap.
const ArrowIcon kArrowIcons[] = {
    {"TypsnittUpp", &upp1}, {"TypsnittNed", &ner1},
    {"BevelButton1", &upp1}, {"BevelButton2", &ner1},
    {"BevelButton3", &upp1}, {"BevelButton4", &ner1},
};

// The control kind that declares an event member (only named in decltype).
template <class Kind, class Signature> Kind kindOf(fw::Event<Signature> Kind::*);

// Binds one event of a control kind to a method of the window.
template <auto EventMember, auto Method> void on(class PrefWin& window, const char* control)
{
    using Kind = decltype(kindOf(EventMember));
    (window.control<Kind>(control).*EventMember).bind(&window, Method);
}

// One event of one control: the control's name and the instance of on<> that binds it. A control
// with several events, such as UseDefault, has one row per event.
struct EventBinding {
    const char* control;
    void (*bind)(class PrefWin& window, const char* control);
};

// A row binds only when _CreateControls0 meets a record of the same name, so every control named
// here must be in kControls. It must also be of the kind that the member pointer names, because
// on<> fetches it as control<Kind>. The TCPSocket1 rows use fw::SMTPSocket's events, which the
// window's own socket class inherits. Rows for the same control are bound in table order;
// UseDefault, for example, gets Open before Action.
const EventBinding kBindings[] = {
    {"Okidoki", on<&fw::PushButton::Action, &PrefWin::Okidoki_Action>},
    {"TCPSocket1", on<&fw::SMTPSocket::Error, &PrefWin::TCPSocket1_Error>},
    {"TCPSocket1", on<&fw::SMTPSocket::ServerError, &PrefWin::TCPSocket1_ServerError>},
    {"TCPSocket1", on<&fw::SMTPSocket::MailSent, &PrefWin::TCPSocket1_MailSent>},
    {"TCPSocket1", on<&fw::SMTPSocket::ConnectionEstablished, &PrefWin::TCPSocket1_ConnectionEstablished>},
    {"CheckLoginItem", on<&fw::CheckBox::Open, &PrefWin::CheckLoginItem_Open>},
    {"UseDefault", on<&fw::CheckBox::Open, &PrefWin::UseDefault_Open>},
    {"UseDefault", on<&fw::CheckBox::Action, &PrefWin::UseDefault_Action>},
    {"UptimeChoise", on<&fw::CheckBox::Open, &PrefWin::UptimeChoise_Open>},
    {"TypsnittUpp", on<&fw::BevelButton::MouseDown, &PrefWin::TypsnittUpp_MouseDown>},
    {"TypsnittUpp", on<&fw::BevelButton::MouseUp, &PrefWin::TypsnittUpp_MouseUp>},
    {"TypsnittNed", on<&fw::BevelButton::MouseDown, &PrefWin::TypsnittNed_MouseDown>},
    {"TypsnittNed", on<&fw::BevelButton::MouseUp, &PrefWin::TypsnittNed_MouseUp>},
    {"TypsnittStorlek", on<&fw::EditField::Open, &PrefWin::TypsnittStorlek_Open>},
    {"MinVal", on<&fw::EditField::Open, &PrefWin::MinVal_Open>},
    {"BevelButton1", on<&fw::BevelButton::MouseDown, &PrefWin::BevelButton1_MouseDown>},
    {"BevelButton1", on<&fw::BevelButton::MouseUp, &PrefWin::BevelButton1_MouseUp>},
    {"BevelButton2", on<&fw::BevelButton::MouseDown, &PrefWin::BevelButton2_MouseDown>},
    {"BevelButton2", on<&fw::BevelButton::MouseUp, &PrefWin::BevelButton2_MouseUp>},
    {"checksound", on<&fw::CheckBox::Open, &PrefWin::checksound_Open>},
    {"CheckBox1", on<&fw::CheckBox::Action, &PrefWin::CheckBox1_Action>},
    {"CheckBox1", on<&fw::CheckBox::Open, &PrefWin::CheckBox1_Open>},
    {"tillfield", on<&fw::EditField::Open, &PrefWin::tillfield_Open>},
    {"smtpfield", on<&fw::EditField::Open, &PrefWin::smtpfield_Open>},
    {"userfield", on<&fw::EditField::Open, &PrefWin::userfield_Open>},
    {"passwfield", on<&fw::EditField::Open, &PrefWin::passwfield_Open>},
    {"testbutt", on<&fw::PushButton::Action, &PrefWin::testbutt_Action>},
    {"referencefield", on<&fw::EditField::Open, &PrefWin::referencefield_Open>},
    {"smtpcheck", on<&fw::CheckBox::Action, &PrefWin::smtpcheck_Action>},
    {"MinVal1", on<&fw::EditField::Open, &PrefWin::MinVal1_Open>},
    {"BevelButton3", on<&fw::BevelButton::MouseDown, &PrefWin::BevelButton3_MouseDown>},
    {"BevelButton3", on<&fw::BevelButton::MouseUp, &PrefWin::BevelButton3_MouseUp>},
    {"BevelButton4", on<&fw::BevelButton::MouseDown, &PrefWin::BevelButton4_MouseDown>},
    {"BevelButton4", on<&fw::BevelButton::MouseUp, &PrefWin::BevelButton4_MouseUp>},
    {"CheckBox2", on<&fw::CheckBox::Action, &PrefWin::CheckBox2_Action>},
    {"CheckBox2", on<&fw::CheckBox::Open, &PrefWin::CheckBox2_Open>},
    {"CheckBox3", on<&fw::CheckBox::Action, &PrefWin::CheckBox3_Action>},
    {"CheckBox3", on<&fw::CheckBox::Open, &PrefWin::CheckBox3_Open>},
    {"ListBox1", on<&fw::Listbox::Open, &PrefWin::ListBox1_Open>},
    {"BevelButton5", on<&fw::BevelButton::Action, &PrefWin::BevelButton5_Action>},
    {"BevelButton6", on<&fw::BevelButton::Action, &PrefWin::BevelButton6_Action>},
    {"portfield", on<&fw::EditField::Open, &PrefWin::portfield_Open>},
    {"showiconcheck", on<&fw::CheckBox::Open, &PrefWin::showiconcheck_Open>},
};

} // namespace

// Registers the window under kClassName with the size and title of kWindow; controls are not made
// here but in _CreateControls0.
PrefWin::PrefWin() : ProgramWindow(kClassName, kWindow)
{
    // The window's own Open event goes to Event_Open; control events are bound separately, one
    // record at a time, in _CreateControls0.
    Open.bind(this, &PrefWin::Event_Open);
}

// Each record is created and then given its icon and its events before the next record is made, so
// a handler is never bound to a control that does not yet exist. Each record scans both tables in
// full, which for 48 records means 48 × (6 + 43) name comparisons.
void PrefWin::_CreateControls0()
{
    // Records are processed strictly in array order; later controls are added after earlier ones.
    for (const ControlRecord& record : kControls) {
        // The socket record is matched by kind, not by name. The window builds its own TCPSocket1
        // object and hands it over with the record's properties (empty address, port 0), because
        // the class table would not make one from the kind string.
        if (record.kind == std::string_view(kOwnSocketKind))
            addControl(record.name, fw::makeRef<TCPSocket1>(), record.properties);
        else
            addControl(record);
        // The icon is set only after addControl, since control<fw::BevelButton> looks the control
        // up by name and needs it to be there already.
        for (const ArrowIcon& arrow : kArrowIcons) {
            // Comparing with a std::string_view compares the characters, not the pointers, so
            // equal names match even when they are separate strings.
            if (record.name == std::string_view(arrow.button))
                control<fw::BevelButton>(arrow.button).setIcon(arrow.picture());
        }
        // Binding also follows creation, because each on<> instance fetches the control by name
        // before binding the event.
        for (const EventBinding& binding : kBindings) {
            // Passes the table's name rather than the record's; both are equal here, so the same
            // control is found.
            if (record.name == std::string_view(binding.control))
                binding.bind(*this, binding.control);
        }
    }
}

} // namespace brenvik
