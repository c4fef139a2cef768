#include "App.h"
#include "ApplicationRunner.h"
#include "ProgramClasses.h"
#include "ProgramIdentity.h"
#include "ProgramResources.h"
#include "Window.h"

namespace {

// After the event loop, while the Qt application still exists: the windows still open go
// first (their widgets must not outlive it), then the resource caches.
void finalise()
{
    fw::Window::closeAll();
    brenvik::ProgramResources::release();
}

} // namespace

int main(int argc, char** argv)
{
    fw::ApplicationSetup setup;
    setup.declareProgramClasses = &brenvik::ProgramClasses::declareAll;
    setup.bindDeclarations = &brenvik::ProgramClasses::bindDeclarations;
    setup.createApplication = [] { return fw::Ref<fw::Application>(fw::makeRef<class brenvik::App>()); };
    setup.finalise = &finalise;
    setup.identity = brenvik::programIdentity();
    return fw::ApplicationRunner::run(argc, argv, setup);
}
