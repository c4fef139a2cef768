/*
 * Defines NSApplication with only +sharedApplication, which creates the one instance and publishes
 * it as NSApp. NSApplicationLoad reports whether every class registered.
 */
#include "NSApplication.h"

#include "CocoaClasses.h"
#include "CocoaRuntime.h"

#include <mutex>

extern "C" {
id NSApp = nullptr;
}

namespace cocoa {

namespace {

id sharedApplication(id self, SEL)
{
    static std::once_flag once;
    // call_once keeps concurrent first calls from making two instances. self is the class that
    // received the message.
    std::call_once(once, [self] {
        NSApp = class_createInstance(reinterpret_cast<Class>(self), 0);
    });
    return NSApp;
}

} // namespace

Class defineNSApplication()
{
    return defineClass("NSApplication", "NSObject", 0, {},
                       {{"sharedApplication", toImp(sharedApplication), "@@:"}});
}

} // namespace cocoa

extern "C" BOOL NSApplicationLoad(void)
{
    return cocoa::registerCocoaClasses() ? YES : NO;
}
