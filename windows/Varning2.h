#pragma once

#include "WarningWindow.h"

namespace brenvik {

// The other-volume warning window: like Varning, but it names the warned volume (read from
// App.volnameforotherdrive while the window is being created), has only the "Show Preferences"
// link and sends the other-volume variant of the mail. There is no accessor: every warned
// volume gets a new window (fw::createWindow<class Varning2>()), so several may be open.
class Varning2 : public WarningWindow {
public:
    Varning2();

    void StaticText5_Open();
    void StaticText1_Open();

protected:
    void _CreateControls0() override;
};

} // namespace brenvik
