/*
 * Builds the first-run window from a fixed window record and control table, then in
 * _CreateControls0 puts the menu picture into Canvas1 and wires the two buttons and the disclosure
 * triangle. The window starts at kFoldedHeight, so every control placed below that height stays
 * out of view until the triangle is opened and DisclosureTriangle1_Action grows the window to
 * kUnfoldedHeight. Controls are found again by the name strings in kControls, so those strings and
 * the lookups must stay in step.
 */
#include "welcomewin.h"

#include "Canvas.h"
#include "DisclosureTriangle.h"
#include "PrefWin.h"
#include "ProgramResources.h"
#include "PushButton.h"

namespace brenvik {

namespace {

// Tying the starting height to kFoldedHeight keeps the window folded at first, matching the
// triangle's initial Value of false; a taller start would show the lower panel while the triangle
// says closed.
const fw::WindowRecord kWindow = {
    .title = "Brenvik Welcome",
    .width = 503,
    .height = welcomewin::kFoldedHeight,
    .placement = 2,
};

// Top values decide which controls fit in the folded view: at height 260, the triangle row at top
// 223 is the lowest visible part, while Rectangle1 (top 269), StaticText3 (282) and StaticText5
// (455) appear only at 530. StaticText5 ends at 455 + 53 = 508, inside the unfolded 530.
const fw::ControlRecord kControls[] = {
    {"Rectangle1", "Rectangle",
     {{"Left", -4}, {"Top", 269}, {"Width", 545}, {"Height", 316}, {"FillColor", fw::Color::fromRgb(0xFF9C99)},
      {"BorderWidth", 0}}},
    {"StaticText1", "StaticText",
     {{"Left", 37}, {"Top", 32}, {"Width", 463}, {"Height", 75}, {"MultiLine", true}, {"TextSize", 10},
      {"Text", "It looks like you are using Brenvik for the first time. It might  \r"
               "be a good idea to go to the Preference windows and setup the  \r"
               "application so it suits your needs. The most important setting is the  \r"
               "level where Brenvik should warn you about decreasing amount of  \r"
               "free space on your startup drive."}}},
    {"PushButton1", "PushButton",
     {{"Left", 349}, {"Top", 223}, {"Width", 119}, {"Height", 20}, {"Default", true}, {"TextSize", 10},
      {"Bold", true}, {"Caption", "Show Preferences"}}},
    {"PushButton2", "PushButton",
     {{"Left", 258}, {"Top", 223}, {"Width", 79}, {"Height", 20}, {"TextSize", 10}, {"Caption", "Not Now"}}},
    {"StaticText2", "StaticText",
     {{"Left", 37}, {"Top", 14}, {"Width", 279}, {"Height", 20}, {"TextSize", 12}, {"Bold", true},
      {"Text", "Getting started with Brenvik."}}},
    {"StaticText3", "StaticText",
     {{"Left", 67}, {"Top", 282}, {"Width", 353}, {"Height", 182}, {"MultiLine", true}, {"TextSize", 10},
      {"Text", "It is common knowledge that if you keep less than 10 percent of the  \r"
               "default volume as free space, a lot of problems could occur. It could  \r"
               "affect the integrity of the file system but it will for sure cause  \r"
               "spinning pinwheels and delay some actions.\r"
               "If you want to stay on the safe side, it's recommended to keep as  \r"
               "much as 20 percent of the volume free in order to achieve best  \r"
               "performance and avoid disk problems.\r"
               "\r"
               "You may also have reasons for keeping the amount of free space on a  \r"
               "higher level - if you for instance use Adobe Photoshop or other  \r"
               "applications that need \"swap area\" or if you are compressing video or  \r"
               "something similar. Or you might be running heavy-duty database  \r"
               "servers, where data files might be corrupted if the computer runs out  \r"
               "of free space on the drive."}}},
    {"DisclosureTriangle1", "DisclosureTriangle",
     {{"Left", 20}, {"Top", 223}, {"Width", 18}, {"Height", 18}, {"Value", false}, {"Facing", 0},
      {"AcceptFocus", false}}},
    {"StaticText4", "StaticText",
     {{"Left", 38}, {"Top", 225}, {"Width", 203}, {"Height", 17}, {"TextSize", 10}, {"Italic", true},
      {"Text", "Read more about suitable warning levels"}}},
    {"StaticText5", "StaticText",
     {{"Left", 67}, {"Top", 455}, {"Width", 370}, {"Height", 53}, {"MultiLine", true}, {"TextSize", 10},
      {"Bold", true}, {"Italic", true},
      {"Text", "Anyway - just make your desired settings and relax. Brenvik will  \r"
               "warn you if you run out of free space. If you choose not to deal with  \r"
               "the settings now, Brenvik will warn you when there's 20 percent  \r"
               "free space left on the startup drive."}}},
    {"Canvas1", "Canvas", {{"Left", 37}, {"Top", 97}, {"Width", 320}, {"Height", 73}, {"EraseBackground", true}}},
    {"StaticText8", "StaticText",
     {{"Left", 37}, {"Top", 175}, {"Width", 297}, {"Height", 44}, {"MultiLine", true}, {"TextSize", 10},
      {"Bold", true}, {"Italic", true}, {"TextColor", fw::Color::fromRgb(0xE21700)},
      {"Text", "To access preferences and other functions in Brenvik, simply click the on the menu in the "
               "upper right corner."}}},
};

} // namespace

welcomewin::welcomewin() : ProgramWindow("welcomewin", kWindow) {}

void welcomewin::_CreateControls0()
{
    // The lookups below find the controls this call adds by name, so it has to come first.
    addControls(kControls);
    // The canvas shows the picture from menupic() next to the text that tells the user where the
    // menu is.
    control<fw::Canvas>("Canvas1").setBackdrop(menupic());
    control<fw::PushButton>("PushButton1").Action.bind(this, &welcomewin::PushButton1_Action);
    control<fw::PushButton>("PushButton2").Action.bind(this, &welcomewin::PushButton2_Action);
    control<fw::DisclosureTriangle>("DisclosureTriangle1").Action.bind(this, &welcomewin::DisclosureTriangle1_Action);
}

void welcomewin::PushButton1_Action()
{
    // Preferences are shown before this window closes, so the user moves straight from one window
    // to the other.
    PrefWin()->Show();
    Close();
}

void welcomewin::PushButton2_Action()
{
    Close();
}

void welcomewin::DisclosureTriangle1_Action()
{
    // The height follows the triangle's current Value(): true gives 530, revealing the advice
    // panel, and false gives 260, hiding it again. The width of 503 is never changed.
    const bool open = control<fw::DisclosureTriangle>("DisclosureTriangle1").Value();
    setHeight(open ? kUnfoldedHeight : kFoldedHeight);
}

// Showing the preferences and pressing "Not Now" both end in Close, so the next call here goes
// through fw::singleWindow again.
fw::Ref<class welcomewin> welcomewin()
{
    return fw::singleWindow<class welcomewin>();
}

} // namespace brenvik
