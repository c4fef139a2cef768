// The C side of message sending: the lookups the trampolines call, and what a send to a missing
// method does.
#include "ClassRegistry.h"
#include "Diagnostics.h"
#include "ImpCast.h"
#include "RootClass.h"
#include "SelectorTable.h"
#include "Trampolines.h"

namespace objc
{

namespace
{

IMP returnZero()
{
    return toImp(objc_returnZero);
}

IMP forward()
{
    return toImp(objc_forwardUnrecognized);
}

// Gives forward() for a missing method; the cache keeps that answer too.
IMP lookUpInClass(Class cls, SEL op) noexcept
{
    if (const IMP cached = cls->cache.find(op))
        return cached;
    return ClassRegistry::instance().lookUpAndCache(cls, op, forward());
}

} // namespace

} // namespace objc

using namespace objc;

extern "C" IMP objc_msg_lookup(id self, SEL op)
{
    // An object without a class pointer is treated as nil rather than followed.
    if (!self || !self->isa)
        return returnZero();
    return lookUpInClass(self->isa, op);
}

extern "C" IMP objc_msg_lookup_stret(id self, SEL op)
{
    const IMP imp = objc_msg_lookup(self, op);
    return imp == forward() ? toImp(objc_forwardUnrecognizedStret) : imp;
}

extern "C" IMP objc_msg_lookup_super(objc_super* super, SEL op)
{
    if (!super->receiver || !super->super_class)
        return super->receiver ? forward() : returnZero();
    return lookUpInClass(super->super_class, op);
}

extern "C" void objc_reportUnrecognizedSelector(id self, SEL op)
{
    static const SEL report = guarded("objc_msgSend", SEL(nullptr), [] {
        return SelectorTable::instance().intern("doesNotRecognizeSelector:");
    });
    const IMP imp = report ? class_getMethodImplementation(self->isa, report) : nullptr;
    if (!imp) {
        writeUnrecognizedSelector(self, op);
        return;
    }
    try {
        fromImp<void(id, SEL, SEL)>(imp)(self, report, op);
    } catch (...) {
        reportError("objc_msgSend", "-doesNotRecognizeSelector: raised an exception");
    }
}
