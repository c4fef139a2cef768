// The volume facts library: free and total space, volume information, POSIX paths.
#include "Host.h"
#include "VolumeFunctions.h"
#include "VolumeInformationClass.h"

VENDOR_PLUGIN_EXPORT void PluginInit(ServiceResolver resolver)
{
    using namespace vendor;
    guarded("PluginInit of the volumes library", 0, [&] {
        Host::start(resolver);
        Host::registerClass(VolumeInformationClass::definition());
        VolumeFunctions::registerAll();
        return 0;
    });
}
