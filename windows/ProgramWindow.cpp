#include "ProgramWindow.h"

#include "ClassTable.h"

namespace brenvik {

// Looks up the named program class through require, so that class must already be declared. The
// record is stored for Layout to apply later.
ProgramWindow::ProgramWindow(const char* className, const fw::WindowRecord& record)
    : fw::Window(fw::ClassTable::instance().require(className)), m_record(record)
{
}

void ProgramWindow::Layout()
{
    applyRecord(m_record);
}

void ProgramWindow::CreateControls()
{
    _CreateControls0();
}

void ProgramWindow::addControls(std::span<const fw::ControlRecord> records)
{
    for (const fw::ControlRecord& record : records)
        addControl(record);
}

} // namespace brenvik
