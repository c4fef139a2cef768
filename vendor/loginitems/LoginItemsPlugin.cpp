// The login items library: the current user's XDG autostart entries.
#include "Host.h"
#include "LoginItemFunctions.h"

VENDOR_PLUGIN_EXPORT void PluginInit(ServiceResolver resolver)
{
    using namespace vendor;
    guarded("PluginInit of the login items library", 0, [&] {
        Host::start(resolver);
        LoginItemFunctions::registerAll();
        return 0;
    });
}
