#pragma once

#include "ControlRecord.h"
#include "Window.h"
#include "WindowRecord.h"

#include <span>

namespace brenvik {

// A window of the program, declared as data: its program class (declared to the runtime by
// WindowClasses.cpp), its window record and its control records. The creation steps are the
// system's: Layout applies the record, CreateControls calls _CreateControls0 (which makes the
// controls in order and binds their events), AddMenuHandlers adds no menu handler. A record
// leaves at their defaults what every window of the program shares: frame kind 7, a minimise
// box, a fixed size, visible from its creation; no close or zoom box unless it says so.
class ProgramWindow : public fw::Window {
protected:
    ProgramWindow(const char* className, const fw::WindowRecord& record);

    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override {}
    virtual void _CreateControls0() = 0;

    // Makes the controls of the records, in their order.
    void addControls(std::span<const fw::ControlRecord> records);

private:
    fw::WindowRecord m_record;
};

} // namespace brenvik
