// The facts library: the running application, the computer's name, the system font, a delay.
#include "FactFunctions.h"
#include "Host.h"

VENDOR_PLUGIN_EXPORT void PluginInit(ServiceResolver resolver)
{
    using namespace vendor;
    guarded("PluginInit of the facts library", 0, [&] {
        Host::start(resolver);
        FactFunctions::registerAll();
        return 0;
    });
}
