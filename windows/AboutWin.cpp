/*
 * Builds the about window from fixed window and control records and supplies the credits text. The
 * constructor binds the window's Open, and _CreateControls0 adds the controls and binds their
 * events. The handlers then find the controls again by name. Opening centres the window, and the
 * credits field renders its markup when it opens. The link control opens its own text as an
 * address, and the button closes the window. The free function AboutWin returns the single
 * instance.
 */
#include "AboutWin.h"

#include "Canvas.h"
#include "CenterOnMainScreen.h"
#include "CreditsMarkup.h"
#include "EditField.h"
#include "IconCanvas.h"
#include "PushButton.h"
#include "ShowURL.h"
#include "StaticText.h"

namespace brenvik {

namespace {

const fw::WindowRecord kWindow = {
    .title = "About Brenvik",
    .width = 300,
    .height = 312,
    .placement = 2,
    .hasBackColor = true,
    .backColor = fw::Color::fromRgb(0xFFFFFF),
};

const fw::Color kBlack = fw::Color::fromRgb(0x000000);

// Controls are found later by these names, so a name changed here must also change in every
// control<> call.
const fw::ControlRecord kControls[] = {
    {"Canvas1", "Canvas", {{"Left", 5}, {"Top", 1}, {"Width", 129}, {"Height", 129}, {"EraseBackground", true}}},
    {"StaticText1", "StaticText",
     {{"Left", 154}, {"Top", 10}, {"Width", 112}, {"Height", 30}, {"TextAlign", 1}, {"TextSize", 15},
      {"Bold", true}, {"TextColor", kBlack}, {"Text", "Brenvik"}}},
    {"StaticText2", "StaticText",
     {{"Left", 177}, {"Top", 33}, {"Width", 41}, {"Height", 20}, {"TextAlign", 0}, {"TextSize", 10},
      {"TextColor", kBlack}, {"Text", "Version"}}},
    {"vtxt", "StaticText",
     {{"Left", 219}, {"Top", 33}, {"Width", 27}, {"Height", 20}, {"TextAlign", 2}, {"TextSize", 10},
      {"TextColor", kBlack}, {"Text", "1.1.2"}}},
    {"StaticText4", "StaticText",
     {{"Left", 137}, {"Top", 90}, {"Width", 160}, {"Height", 20}, {"TextAlign", 1}, {"TextSize", 10},
      {"TextColor", kBlack}, {"Text", "\xC2\xA9 2025-26 The Tollmark Team"}}},
    {"StaticText5", "StaticText",
     {{"Left", 146}, {"Top", 106}, {"Width", 141}, {"Height", 20}, {"TextAlign", 1}, {"TextSize", 10},
      {"TextColor", fw::Color::fromRgb(0x0323E6)}, {"Text", AboutWin::kHomePage}}},
    {"EditField1", "EditField",
     {{"Left", 0}, {"Top", 126}, {"Width", 300}, {"Height", 140}, {"Border", true}, {"MultiLine", true},
      {"ScrollBarVertical", true}, {"ScrollBarHorizontal", false}, {"Styled", true}, {"Alignment", 2},
      {"TextColor", kBlack}, {"BackColor", fw::Color::fromRgb(0xFFFFFF)}, {"UseFocusRing", false},
      {"ReadOnly", false}, {"LimitText", 10}, {"Text", ""}}},
    {"PushButton1", "PushButton",
     {{"Left", 112}, {"Top", 281}, {"Width", 80}, {"Height", 20}, {"Default", true}, {"Caption", "Ok"}}},
};

} // namespace

// Lines are separated by carriage returns. The b, i and font size tags are turned into styles and
// removed by CreditsMarkup::render.
const char* const AboutWin::kCredits =
    "<b>The Tollmark Team</b>\r"
    "Astrid Tollmark\r"
    "Jonas Ekwall\r"
    "Maja Lindgren\r"
    "\r"
    "<b>Programming</b>\r"
    "Astrid Tollmark\r"
    "Jonas Ekwall\r"
    "\r"
    "<b>Documentation</b>\r"
    "Maja Lindgren\r"
    "\r"
    "<b>Testing</b>\r"
    "Elin Sandqvist\r"
    "Oskar Berglind\r"
    "       \r"
    "<b><i>With special thanks to</i></b>\r"
    "Karin Holmstedt\r"
    "\r"
    "<b> About Brenvik </b>\r"
    "Brenvik is free to use. You may copy it and pass it on, as long as it stays whole, unchanged and "
    "free of charge. Selling it, alone or with other software, needs our written consent.\r"
    "\r"
    "\r"
    "<b>Disclaimer:</b>\r"
    "<font size=\"10\">This software is provided as is, without warranty of any kind, express or implied. "
    "The Tollmark Team is not liable for any damage or loss of data that comes from using it. "
    "Free space is measured as the system reports it.</font>";

// Only the window's Open is bound here; the control events are bound in _CreateControls0, once the
// controls exist.
AboutWin::AboutWin() : ProgramWindow("AboutWin", kWindow)
{
    Open.bind(this, &AboutWin::Event_Open);
}

void AboutWin::_CreateControls0()
{
    // The controls must exist before control<> can find them to bind their events.
    addControls(kControls);
    control<fw::Canvas>("Canvas1").Open.bind(this, &AboutWin::Canvas1_Open);
    auto& link = control<fw::StaticText>("StaticText5");
    link.MouseEnter.bind(this, &AboutWin::StaticText5_MouseEnter);
    link.MouseExit.bind(this, &AboutWin::StaticText5_MouseExit);
    link.MouseDown.bind(this, &AboutWin::StaticText5_MouseDown);
    control<fw::EditField>("EditField1").Open.bind(this, &AboutWin::EditField1_Open);
    control<fw::PushButton>("PushButton1").Action.bind(this, &AboutWin::PushButton1_Action);
}

void AboutWin::Canvas1_Open()
{
    IconCanvas::fill(control<fw::Canvas>("Canvas1"));
}

void AboutWin::StaticText5_MouseEnter()
{
    setMouseCursor(fw::SystemCursor::FingerPointer);
}

void AboutWin::StaticText5_MouseExit()
{
    setMouseCursor(fw::SystemCursor::StandardPointer);
}

// Opens whatever text the link control shows, so that text, set from kHomePage in kControls, must
// be a complete address. The coordinates are not used.
bool AboutWin::StaticText5_MouseDown(int32_t x, int32_t y)
{
    fw::ShowURL(control<fw::StaticText>("StaticText5").Text());
    return false;
}

void AboutWin::EditField1_Open()
{
    CreditsMarkup::render(control<fw::EditField>("EditField1"), kCredits);
}

void AboutWin::PushButton1_Action()
{
    Close();
}

void AboutWin::Event_Open()
{
    CenterOnMainScreen(*this);
}

// The elaborated class name is needed because this function shares the name AboutWin with the
// class and hides it.
fw::Ref<class AboutWin> AboutWin()
{
    return fw::singleWindow<class AboutWin>();
}

} // namespace brenvik
