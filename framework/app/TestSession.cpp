/*
 * Runs the start-up steps once, in a static initialiser; later calls return the first call's count
 * and ignore their own setup.
 */
#include "TestSession.h"

#include "GuiSession.h"
#include "Runtime.h"

namespace fw
{

int TestSession::start(const ApplicationSetup& setup)
{
    static const int loaded = [&] {
        GuiSession::ensure();
        Runtime::start();
        ApplicationRunner::installFrameworkClasses();
        return ApplicationRunner::loadProgram(setup);
    }();
    return loaded;
}

} // namespace fw
