/*
 * Builds the advice window from constant data: ProgramWindow applies the window record, then calls
 * _CreateControls0, which makes the five controls and binds the button. Opening centres the
 * window, and the accessor at the end reuses the open window.
 */
#include "HowToFreeSpace.h"

#include "CenterOnMainScreen.h"
#include "PushButton.h"

namespace brenvik {

namespace {

const fw::WindowRecord kWindow = {
    .title = "Brenvik - Simple ways to free space",
    .width = 467,
    .height = 332,
    .placement = 0,
};

// Controls are made in this order, so PushButton1 exists by the time _CreateControls0 looks it up
// by name. Each line of the first text ends with a CR.
const fw::ControlRecord kControls[] = {
    {"PushButton1", "PushButton",
     {{"Left", 352}, {"Top", 283}, {"Width", 80}, {"Height", 20}, {"Default", true}, {"Caption", "Ok"}}},
    {"StaticText1", "StaticText",
     {{"Left", 20}, {"Top", 54}, {"Width", 427}, {"Height", 113}, {"MultiLine", true},
      {"Text", "Empty the Trash\r"
               "Archive old files\r"
               "Clean up system logs and temporary files\r"
               "Remove unused localization files\r"
               "Delete the Previous Systems folder from a prior Archive and Install\r"
               "Uninstall Mac OS 9\r"}}},
    {"StaticText2", "StaticText",
     {{"Left", 20}, {"Top", 202}, {"Width", 427}, {"Height", 49}, {"MultiLine", true},
      {"Text", "Move your iPhoto Library folder or your iTunes Music to another disk  partition"}}},
    {"StaticText3", "StaticText",
     {{"Left", 20}, {"Top", 179}, {"Width", 427}, {"Height", 21}, {"Bold", true},
      {"Text", "If you have a spare partition or second hard drive:"}}},
    {"StaticText4", "StaticText",
     {{"Left", 20}, {"Top", 22}, {"Width", 189}, {"Height", 20}, {"Bold", true},
      {"Text", "Simple ways to free space"}}},
};

} // namespace

HowToFreeSpace::HowToFreeSpace() : ProgramWindow("HowToFreeSpace", kWindow)
{
    Open.bind(this, &HowToFreeSpace::Event_Open);
}

void HowToFreeSpace::_CreateControls0()
{
    addControls(kControls);
    // The lookup by name only works because addControls has already run.
    control<fw::PushButton>("PushButton1").Action.bind(this, &HowToFreeSpace::PushButton1_Action);
}

void HowToFreeSpace::PushButton1_Action()
{
    Close();
}

void HowToFreeSpace::Event_Open()
{
    CenterOnMainScreen(*this);
}

// The function has the same name as the class and hides it in this namespace, so the type must be
// written as `class HowToFreeSpace`.
fw::Ref<class HowToFreeSpace> HowToFreeSpace()
{
    return fw::singleWindow<class HowToFreeSpace>();
}

} // namespace brenvik
