/*
 * Registers every Cocoa class of the framework with the object runtime exactly once. The first run
 * happens at library load through a namespace-scope initializer, and NSApplicationLoad shares its
 * result. The file also exports the colour space name constants. Each class definer runs even
 * after another fails, and the one result says whether all succeeded.
 */
#include "CocoaClasses.h"

#include "NSApplication.h"
#include "NSAttributedString.h"
#include "NSAutoreleasePool.h"
#include "NSBitmapImageRep.h"
#include "NSException.h"
#include "NSImage.h"
#include "NSMenu.h"
#include "NSMenuItem.h"
#include "NSStatusBar.h"
#include "NSStatusBarWindow.h"
#include "NSStatusItem.h"

#include <mutex>

extern "C" {
const CFStringRef NSCalibratedRGBColorSpace = CFSTR("NSCalibratedRGBColorSpace");
const CFStringRef NSDeviceRGBColorSpace = CFSTR("NSDeviceRGBColorSpace");
}

namespace cocoa {

namespace {

bool defineAll()
{
    using Define = Class (*)();
    const Define classes[] = {
        defineNSAutoreleasePool, defineNSApplication,     defineNSException,
        defineNSStatusBarWindow, defineNSStatusBar,       defineNSStatusItem,
        defineNSMenu,            defineNSMenuItem,        defineNSImage,
        defineNSBitmapImageRep,  defineNSAttributedString,
    };
    bool all = true;
    // define() is called before `all` is tested, so one failure does not skip the remaining
    // classes.
    for (Define define : classes)
        all = define() != nullptr && all;
    return all;
}

const bool s_registeredAtLoad = registerCocoaClasses();

} // namespace

bool registerCocoaClasses()
{
    static std::once_flag once;
    static bool all = false;
    // call_once lets the load-time call and later callers share one run and its stored result.
    std::call_once(once, [] { all = defineAll(); });
    return all;
}

} // namespace cocoa
