#pragma once

namespace fw {

// Installs the factories of the framework classes "SMTPSocket" and "EmailMessage" in the class
// table, so that windows can make them from control records by kind. Calling it again does
// nothing harmful. Main thread, at start-up.
void installMailClasses();

} // namespace fw
