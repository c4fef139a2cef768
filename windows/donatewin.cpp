/*
 * Builds the donation window from a fixed window record and control table, then wires its two
 * buttons in _CreateControls0. The default "Donate" button opens kDonationPage through fw::ShowURL
 * and then closes the window, while "Later" only closes it. The free function of the same name
 * hands out the window through fw::singleWindow.
 */
#include "donatewin.h"

#include "PushButton.h"
#include "ShowURL.h"

namespace brenvik {

namespace {

const fw::WindowRecord kWindow = {
    .title = "Brenvik - Donate",
    .width = 415,
    .height = 204,
    .placement = 2,
};

// The name strings here are the keys that _CreateControls0 passes to control<>(), so renaming an
// entry means renaming its lookup too.
const fw::ControlRecord kControls[] = {
    {"StaticText1", "StaticText",
     {{"Left", 20}, {"Top", 14}, {"Width", 382}, {"Height", 105}, {"MultiLine", true}, {"TextSize", 10},
      {"Text", "Brenvik is a free but if you like it you could show your appreciation by donate a dime or two.\r"
               "\r"
               "$1= a can of baked beans.\r"
               "$10 = ten cans of baked beans.........\r"
               "\r"
               "Every buck matters.\r"}}},
    {"PushButton1", "PushButton",
     {{"Left", 216}, {"Top", 169}, {"Width", 80}, {"Height", 20}, {"Default", true}, {"Caption", "Donate"}}},
    {"PushButton2", "PushButton",
     {{"Left", 124}, {"Top", 169}, {"Width", 80}, {"Height", 20}, {"Caption", "Later"}}},
    {"StaticText2", "StaticText",
     {{"Left", 245}, {"Top", 131}, {"Width", 157}, {"Height", 20}, {"Bold", true},
      {"Text", "-The Tollmark Team "}}},
};

} // namespace

donatewin::donatewin() : ProgramWindow("donatewin", kWindow) {}

void donatewin::_CreateControls0()
{
    // The controls are added first, so the name lookups below have something to find.
    addControls(kControls);
    control<fw::PushButton>("PushButton1").Action.bind(this, &donatewin::PushButton1_Action);
    control<fw::PushButton>("PushButton2").Action.bind(this, &donatewin::PushButton2_Action);
}

void donatewin::PushButton1_Action()
{
    // The page is requested before Close, while the window is still open.
    fw::ShowURL(kDonationPage);
    Close();
}

void donatewin::PushButton2_Action()
{
    Close();
}

fw::Ref<class donatewin> donatewin()
{
    return fw::singleWindow<class donatewin>();
}

} // namespace brenvik
