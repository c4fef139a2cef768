/*
 * Builds the other-volume warning: the shared controls, plus a sentence and a title whose text
 * comes from App's volume name when each of those controls fires its Open event.
 */
#include "Varning2.h"

#include "App.h"
#include "StaticText.h"

namespace brenvik {

Varning2::Varning2() : WarningWindow("Varning2", 316, WarningMail::Variant::OtherVolume) {}

void Varning2::_CreateControls0()
{
    const fw::ControlRecord controls[] = {
        okRecord(289, 276),
        linkRecord("StaticText3", 33, 264, 144, "Show Preferences"),
        iconRecord(),
        headingRecord(),
        clientRecord(),
        {"StaticText5", "StaticText",
         {{"Left", 46}, {"Top", 204}, {"Width", 571}, {"Height", 24}, {"MultiLine", true}, {"TextSize", 10},
          {"TextAlign", 0}, {"Text", "Untitled"}}},
        {"StaticText1", "StaticText",
         {{"Left", 218}, {"Top", 180}, {"Width", 217}, {"Height", 20}, {"Bold", false},
          {"TextColor", fw::Color::fromRgb(0xFF002E)}, {"TextAlign", 1}, {"Text", "Volume Name"}}},
    };
    addControls(controls);

    // The records' "Untitled" and "Volume Name" texts are placeholders: each one is replaced by
    // its control's Open handler, bound below after addControls has made the controls.
    bindSharedEvents();
    staticText("StaticText5").Open.bind(this, &Varning2::StaticText5_Open);
    staticText("StaticText1").Open.bind(this, &Varning2::StaticText1_Open);
}

void Varning2::StaticText5_Open()
{
    // The volume name is placed in the middle of the sentence. For a volume named "Data", the text
    // reads "...on the Volume Data is decreasing...".
    staticText("StaticText5")
        .setText("The amount of free space on the Volume " + App().volnameforotherdrive +
                 " is decreasing. It's now below the limit you've chosen in Brenvik");
}

void Varning2::StaticText1_Open()
{
    staticText("StaticText1").setText(App().volnameforotherdrive);
}

} // namespace brenvik
