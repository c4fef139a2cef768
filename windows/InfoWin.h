#pragma once

#include "ProgramWindow.h"
#include "Ref.h"
#include "String.h"

#include <cstdint>

namespace brenvik {

class VolumeInformationKWB;

// The volume information window: thirteen facts about one mounted volume (name, file and folder
// counts, bytes and blocks, four flags, the file-system signature). At most one is open; every
// volume chosen in the status menu reuses it, where the user left it.
class InfoWin : public ProgramWindow {
public:
    InfoWin();

    void Okidoki_Action();
    void Event_Open();
    // "Yes" or "No".
    static fw::String yesno(bool b);
    // Fills the values for volume number `index` (0 the startup volume) and shows the window.
    // Every value is cleared first, so no value of an earlier volume stays: a volume whose
    // information cannot be read shows only its name, and a number that names no mounted volume
    // any more (it went between the menu's build and the choice) shows no name at all.
    void VolymInfo(int32_t index);

protected:
    void _CreateControls0() override;

private:
    void showFacts(const VolumeInformationKWB& info);
    void setValue(const char* name, const fw::String& text);
};

// The global accessor: the open information window, or a new one (centred, values empty).
fw::Ref<class InfoWin> InfoWin();

} // namespace brenvik
