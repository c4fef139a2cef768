#pragma once

#include "ProgramWindow.h"
#include "Ref.h"

namespace brenvik {

// The first-run window: a welcome, where the program's menu is, and "Show Preferences" (shows
// the preferences window and closes this one) or "Not Now". A disclosure triangle folds out a
// lower panel with advice on warning levels (height 530) and folds it in again (260).
class welcomewin : public ProgramWindow {
public:
    static constexpr int32_t kFoldedHeight = 260;
    static constexpr int32_t kUnfoldedHeight = 530;

    welcomewin();

    void PushButton1_Action();
    void PushButton2_Action();
    void DisclosureTriangle1_Action();

protected:
    void _CreateControls0() override;
};

// The global accessor: the open first-run window, or a new one (centred, folded). Callers call
// Show().
fw::Ref<class welcomewin> welcomewin();

} // namespace brenvik
