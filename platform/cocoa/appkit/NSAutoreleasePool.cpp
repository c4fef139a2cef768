/*
 * Defines NSAutoreleasePool over the runtime's push/pop pools. -init pushes a pool and keeps its
 * token, and -release or -drain pops it and frees the object. -retain and -autorelease only return
 * self, so the object is never placed in another pool.
 */
#include "NSAutoreleasePool.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"

namespace cocoa {

namespace {

struct PoolIvars {
    void* token;
};

Class poolClass()
{
    return knownClass<"NSAutoreleasePool">();
}

id init(id self, SEL)
{
    if (auto* ivars = ivarsOf<PoolIvars>(self, poolClass()))
        ivars->token = objc_autoreleasePoolPush();
    return self;
}

void end(id self, SEL)
{
    auto* ivars = ivarsOf<PoolIvars>(self, poolClass());
    if (!ivars)
        return;
    // A pool whose -init never ran still has the zero token from allocation, and pops nothing.
    if (ivars->token)
        objc_autoreleasePoolPop(ivars->token);
    ivars->token = nullptr;
    deallocObject(self);
}

// A pool is never retained or autoreleased: it lives from -init to -release.
id self_(id self, SEL)
{
    return self;
}

} // namespace

Class defineNSAutoreleasePool()
{
    return defineClass("NSAutoreleasePool", "NSObject", sizeof(PoolIvars),
                       {{"init", toImp(init), "@@:"},
                        {"release", toImp(end), "v@:"},
                        {"drain", toImp(end), "v@:"},
                        {"retain", toImp(self_), "@@:"},
                        {"autorelease", toImp(self_), "@@:"}});
}

} // namespace cocoa
