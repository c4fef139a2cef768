#pragma once

#include "ApplicationRunner.h"

namespace fw
{

// ApplicationRunner::run's start-up up to the event loop, for tests that drive the program's
// objects in their own process: the QApplication (offscreen with no display), the runtime with
// the framework classes the runner installs, the plug-ins of setup.pluginFolders (by default the
// bundle's), the program's classes and its declaration binding. setup.createApplication and
// setup.finalise are not used and no hook is installed: a test makes its own application object
// and keeps its own handlers. Main thread only.
class TestSession
{
public:
    // The first call starts; later calls do nothing. Returns how many plug-in libraries the
    // first call initialised.
    static int start(const ApplicationSetup& setup);
};

} // namespace fw
