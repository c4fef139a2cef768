// The icons library: a file's icon as a 128 x 128, 32-bit picture.
#include "Host.h"
#include "IconClass.h"
#include "IconFamilyClass.h"

VENDOR_PLUGIN_EXPORT void PluginInit(ServiceResolver resolver)
{
    using namespace vendor;
    guarded("PluginInit of the icons library", 0, [&] {
        Host::start(resolver);
        Host::registerClass(IconFamilyClass::definition());
        Host::registerClass(IconClass::definition());
        return 0;
    });
}
