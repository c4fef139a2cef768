#pragma once

#include "ProgramWindow.h"
#include "Ref.h"

namespace brenvik {

// The donation window: an appeal, "Donate" (opens the donation page in the default browser and
// closes the window) and "Later" (closes it). Centred by its placement when it is created.
class donatewin : public ProgramWindow {
public:
    // The donation page, a page of our own product's site.
    static constexpr const char* kDonationPage = "https://brenvik.example/donate";

    donatewin();

    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void _CreateControls0() override;
};

// The global accessor: the open donation window, or a new one. Callers call Show().
fw::Ref<class donatewin> donatewin();

} // namespace brenvik
