// The classes whose objects the picture library creates by name and reads in place.
#include "DoublePointClass.h"
#include "Host.h"
#include "IntegerRectClass.h"
#include "QTUserDataClass.h"

VENDOR_PLUGIN_EXPORT void PluginInit(ServiceResolver resolver)
{
    using namespace vendor;
    guarded("PluginInit of the QuickTime objects library", 0, [&] {
        Host::start(resolver);
        Host::registerClass(QTUserDataClass::definition());
        Host::registerClass(IntegerRectClass::definition());
        Host::registerClass(DoublePointClass::definition());
        return 0;
    });
}
