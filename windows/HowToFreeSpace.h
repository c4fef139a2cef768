#pragma once

#include "ProgramWindow.h"
#include "Ref.h"

namespace brenvik {

// The advice window: a fixed page of simple ways to free space, opened from the startup-volume
// warning's "Simple ways to free space" link. "Ok" is its only way out.
class HowToFreeSpace : public ProgramWindow {
public:
    HowToFreeSpace();

    void PushButton1_Action();
    void Event_Open();

protected:
    void _CreateControls0() override;
};

// The global accessor: the open advice window, or a new one (centred). Callers call Show().
fw::Ref<class HowToFreeSpace> HowToFreeSpace();

} // namespace brenvik
