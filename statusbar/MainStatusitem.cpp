// Traywick's start: the one export PluginInit, and PluginEntry, which reaches Cocoa, adds the
// three action methods and registers the three classes.
#include "ActionEvents.h"
#include "CocoaBridge.h"
#include "CocoaMenuItemKWB.h"
#include "CocoaMenuKWB.h"
#include "CocoaStatusItemKWB.h"
#include "PluginServices.h"

namespace {

// Turns a function pointer of any type into an IMP by way of a plain function pointer, so the
// action functions can be added as methods.
template <class Method> IMP imp(Method method)
{
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(method));
}

// The action methods are added to NSStatusItem and NSMenuItem before the classes are registered,
// so no host object can make an item targeting a method that is not there yet.
void PluginEntry()
{
    CocoaBridge::saveMainThread();
    CocoaBridge::InitializeCocoa();
    CocoaBridge::saveMainQueue();
    CocoaBridge::AddClassMethod("NSStatusItem", "KWB_NSStatusItem_Action", "",
                                imp(ActionEvents::StatusItemActionMethod));
    CocoaBridge::AddClassMethod("NSStatusItem", "KWB_NSStatusItem_DoubleAction", "",
                                imp(ActionEvents::StatusItemDoubleActionMethod));
    CocoaBridge::AddClassMethod("NSMenuItem", "KWB_NSMenuItem_Action", "",
                                imp(ActionEvents::MenuItemActionMethod));
    PluginServices::registerClass(CocoaStatusItemKWB::definition());
    PluginServices::registerClass(CocoaMenuKWB::definition());
    PluginServices::registerClass(CocoaMenuItemKWB::definition());
}

} // namespace

extern "C" __attribute__((visibility("default"))) void PluginInit(ServiceResolver resolver)
{
    // The resolver is set before anything else asks PluginServices for the host.
    PluginServices::setResolver(resolver);
    PluginServices::registerPluginVersion(kPluginInterfaceVersion);
    PluginEntry();
}
