/*
 * Builds the startup-volume warning. It adds its own explanation and the "Simple ways to free
 * space" link to the controls built by WarningWindow's record builders. This window binds that
 * link's four events itself; the shared events are bound in bindSharedEvents.
 */
#include "Varning.h"

#include "HowToFreeSpace.h"
#include "LinkText.h"
#include "StaticText.h"

namespace brenvik {

namespace {

const char kExplanation[] =
    "The amount of free space available on your startup disk is decreasing. It's now below the limit you've "
    "chosen in Brenvik preferences.\r"
    "\r"
    "It's common knowledge that if you keep less than 10 percent of the default volume as free space, a lot of "
    "problems could occur. It could affect the integrity of the file system but it will for sure cause spinning "
    "pinwheels and delay some actions.\r"
    "If you want to stay on the safe side, it's recommended to keep as much as 20 percent of the volume free in "
    "order to achieve best performance and avoid disk problems.\r"
    "\r"
    "You can always change the limit at which Brenvik should warn you, in the Brenvik Preferences.\r";

} // namespace

Varning::Varning() : WarningWindow("Varning", 365, WarningMail::Variant::StartupDisk) {}

void Varning::_CreateControls0()
{
    // Okidoki, StaticText3, Canvas1 and TCPSocket1 must all be in this array, because
    // bindSharedEvents looks each of them up by name after addControls.
    const fw::ControlRecord controls[] = {
        okRecord(288, 335),
        {"StaticText1", "StaticText",
         {{"Left", 19}, {"Top", 185}, {"Width", 617}, {"Height", 116}, {"MultiLine", true}, {"TextSize", 10},
          {"TextAlign", 0}, {"Text", kExplanation}}},
        linkRecord("StaticText2", 28, 325, 183, "Simple ways to free space"),
        linkRecord("StaticText3", 28, 303, 144, "Show Preferences"),
        iconRecord(),
        headingRecord(),
        clientRecord(),
    };
    addControls(controls);

    // StaticText2 is handled here rather than in WarningWindow because only this window has it;
    // its target is the advice window.
    fw::StaticText& link = staticText("StaticText2");
    link.MouseDown.bind(this, &Varning::StaticText2_MouseDown);
    link.MouseUp.bind(this, &Varning::StaticText2_MouseUp);
    link.MouseEnter.bind(this, &Varning::StaticText2_MouseEnter);
    link.MouseExit.bind(this, &Varning::StaticText2_MouseExit);
    bindSharedEvents();
}

bool Varning::StaticText2_MouseDown(int32_t x, int32_t y)
{
    // x and y are ignored; only the returned claim matters.
    return LinkText::mouseDown(staticText("StaticText2"));
}

void Varning::StaticText2_MouseUp(int32_t x, int32_t y)
{
    // The target is passed as a lambda, so the advice window is obtained only when the button goes
    // up. LinkText shows it before closing this window.
    LinkText::mouseUp(*this, [] { return fw::Ref<fw::Window>(HowToFreeSpace()); });
}

void Varning::StaticText2_MouseEnter()
{
    LinkText::mouseEnter(staticText("StaticText2"));
}

void Varning::StaticText2_MouseExit()
{
    LinkText::mouseExit(staticText("StaticText2"));
}

fw::Ref<class Varning> Varning()
{
    return fw::singleWindow<class Varning>();
}

} // namespace brenvik
