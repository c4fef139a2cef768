// The preferences library: CFPreferencesKWB and the value classes it hands out.
#include "CFBooleanClass.h"
#include "CFNumberClass.h"
#include "CFPreferencesClass.h"
#include "CFStringClass.h"
#include "Host.h"

// Host::start takes the resolver before any class or method is registered; the four classes go in
// first, then the global NewCFStringKWB and NewCFBooleanKWB functions. CFNumberKWB has no New
// function, so numbers come only from CopyAppValue.
VENDOR_PLUGIN_EXPORT void PluginInit(ServiceResolver resolver)
{
    using namespace vendor;
    guarded("PluginInit of the preferences library", 0, [&] {
        Host::start(resolver);
        Host::registerClass(CFStringClass::definition());
        Host::registerClass(CFBooleanClass::definition());
        Host::registerClass(CFNumberClass::definition());
        Host::registerClass(CFPreferencesClass::definition());
        Host::registerMethod(CFStringClass::newFunction());
        Host::registerMethod(CFBooleanClass::newFunction());
        return 0;
    });
}
