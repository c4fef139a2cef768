#pragma once

namespace fw {

// Installs the factories of the toolkit's classes (the control kinds, "Window" excepted) in
// the class table, so that a window record's kind name, or a plug-in, can make them. Called by
// the window code itself; calling it again does nothing. Main thread.
void installToolkitClasses();

} // namespace fw
