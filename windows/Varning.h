#pragma once

#include "Ref.h"
#include "WarningWindow.h"

namespace brenvik {

// The startup-volume warning window: the icon, a red heading, an explanation, the links
// "Show Preferences" and "Simple ways to free space" (each shows its window and closes this
// one) and "Ok". At most one is open; App.WarnWin obtains it through the accessor and shows it.
class Varning : public WarningWindow {
public:
    Varning();

    bool StaticText2_MouseDown(int32_t x, int32_t y);
    void StaticText2_MouseUp(int32_t x, int32_t y);
    void StaticText2_MouseEnter();
    void StaticText2_MouseExit();

protected:
    void _CreateControls0() override;
};

// The global accessor: the open Varning, or a new one (whose creation centres it, plays the
// alarm and sends the mail). Callers call Show().
fw::Ref<class Varning> Varning();

} // namespace brenvik
