/*
 * Defines NSStatusBar with one shared instance whose ivar points to a vector of the status items
 * it holds, one reference each. Items are made by newStatusItem and handed back autoreleased.
 * -removeStatusItem: takes an item out, stops its publishing and drops the bar's reference.
 */
#include "NSStatusBar.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"
#include "NSStatusItem.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace cocoa {

namespace {

struct BarIvars {
    std::vector<id>* items; // retained
};

BarIvars* ivars(id self)
{
    return ivarsOf<BarIvars>(self, knownClass<"NSStatusBar">());
}

id systemStatusBar(id cls, SEL)
{
    static id bar = nil;
    static std::once_flag once;
    // Made once, on the first call, with the class that call was sent to, and never released.
    std::call_once(once, [cls] {
        bar = class_createInstance(reinterpret_cast<Class>(cls), 0);
        if (BarIvars* v = ivars(bar))
            v->items = new std::vector<id>;
    });
    return bar;
}

id statusItemWithLength(id self, SEL, CGFloat length)
{
    BarIvars* v = ivars(self);
    if (!v || !v->items)
        return nil;
    const id item = newStatusItem(self, length);
    if (!item)
        return nil;
    guardedVoid("-[NSStatusBar statusItemWithLength:]", [&] { v->items->push_back(item); });
    // The vector keeps the reference newStatusItem created, and the caller gets a second,
    // autoreleased one.
    return objc_autorelease(objc_retain(item));
}

void removeStatusItem(id self, SEL, id item)
{
    BarIvars* v = ivars(self);
    if (!v || !v->items)
        return;
    const auto it = std::find(v->items->begin(), v->items->end(), item);
    if (it == v->items->end())
        return;
    v->items->erase(it);
    // Publishing stops before the bar's reference goes, since that reference may be the last.
    statusItemLeftBar(item);
    objc_release(item);
}

CGFloat thickness(id, SEL)
{
    return kStatusBarThickness;
}

} // namespace

Class defineNSStatusBar()
{
    return defineClass("NSStatusBar", "NSObject", sizeof(BarIvars),
                       {{"statusItemWithLength:", toImp(statusItemWithLength), "@@:d"},
                        {"removeStatusItem:", toImp(removeStatusItem), "v@:@"},
                        {"thickness", toImp(thickness), "d@:"}},
                       {{"systemStatusBar", toImp(systemStatusBar), "@@:"}});
}

} // namespace cocoa
