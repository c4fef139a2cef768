#pragma once

#include "ProgramWindow.h"
#include "Ref.h"

#include <cstdint>

namespace brenvik {

// The about window: the icon, the name and version, the notice line, the home-page address as a
// link (the pointing finger over it; a press opens the page) and the credits, styled by
// CreditsMarkup. At most one is open.
class AboutWin : public ProgramWindow {
public:
    static constexpr const char* kHomePage = "https://brenvik.example";
    // The credits as EditField1_Open puts them into the field, with their markup.
    static const char* const kCredits;

    AboutWin();

    void Canvas1_Open();
    void StaticText5_MouseEnter();
    void StaticText5_MouseExit();
    bool StaticText5_MouseDown(int32_t x, int32_t y);
    void EditField1_Open();
    void PushButton1_Action();
    void Event_Open();

protected:
    void _CreateControls0() override;
};

// The global accessor: the open about window, or a new one. Callers call Show().
fw::Ref<class AboutWin> AboutWin();

} // namespace brenvik
