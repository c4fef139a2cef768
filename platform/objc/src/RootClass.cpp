/*
 * Builds NSObject, the root class, from plain C++ functions stored as IMPs. Class methods go on
 * the metaclass (root->isa) and instance methods on the class, both through the registry's
 * addMethod, and the class is registered only once both sets are in place. Reference-counting
 * methods defer to the C entry points, and respondsToSelector: and instancesRespondToSelector: go
 * through class_respondsToSelector, so they share its cache. Equality and hash use object
 * identity, and unrecognized selectors are written to standard error.
 */
#include "RootClass.h"

#include "ClassRegistry.h"
#include "ImpCast.h"
#include "SelectorTable.h"

#include <cstdio>
#include <cstdlib>

namespace objc
{

namespace
{

id send(id receiver, const char* selector)
{
    // Interns the selector on each call and sends it through the plain message sender, so
    // subclasses' overrides are the ones that run.
    return reinterpret_cast<id (*)(id, SEL)>(objc_msgSend)(receiver, sel_registerName(selector));
}

bool isClassObject(id self)
{
    // A receiver whose class is a metaclass is itself a class object.
    return object_getClass(self)->isMeta;
}

id alloc(id self, SEL)
{
    // Installed on the metaclass, so `self` is the class being instantiated; no bytes are added
    // beyond its instance size.
    return class_createInstance(reinterpret_cast<Class>(self), 0);
}

id newObject(id self, SEL)
{
    // Both steps are messages, so a subclass's alloc or init is the one used.
    return send(send(self, "alloc"), "init");
}

id identity(id self, SEL)
{
    return self;
}

BOOL instancesRespondToSelector(id self, SEL, SEL sel)
{
    // Here `self` is the class, so its own methods are searched, whereas respondsToSelector:
    // searches the receiver's class.
    return class_respondsToSelector(reinterpret_cast<Class>(self), sel);
}

id retain(id self, SEL)
{
    return objc_retain(self);
}

void release(id self, SEL)
{
    objc_release(self);
}

id autorelease(id self, SEL)
{
    return objc_autorelease(self);
}

void dealloc(id self, SEL)
{
    // Constants (class objects among them) were never allocated by the runtime.
    if (objc_retainCount(self) != OBJC_CONSTANT_RETAIN_COUNT)
        std::free(self);
}

uintptr_t retainCount(id self, SEL)
{
    return objc_retainCount(self);
}

BOOL respondsToSelector(id self, SEL, SEL sel)
{
    return class_respondsToSelector(object_getClass(self), sel);
}

BOOL isKindOfClass(id self, SEL, Class cls)
{
    // Starts at the receiver's own class, so an instance is a kind of its class; for a class
    // object the walk runs through metaclasses.
    for (Class c = object_getClass(self); c; c = c->superclass) {
        if (c == cls)
            return YES;
    }
    return NO;
}

BOOL isMemberOfClass(id self, SEL, Class cls)
{
    return object_getClass(self) == cls;
}

Class classOf(id self, SEL)
{
    return object_getClass(self);
}

Class superclassOf(id self, SEL)
{
    // A class object answers its own superclass rather than its metaclass's.
    const Class cls = isClassObject(self) ? reinterpret_cast<Class>(self) : object_getClass(self);
    return cls->superclass;
}

uintptr_t hash(id self, SEL)
{
    // The address, matching isEqual: below, so equal objects always hash alike.
    return reinterpret_cast<uintptr_t>(self);
}

BOOL isEqual(id self, SEL, id other)
{
    return self == other;
}

void doesNotRecognizeSelector(id self, SEL, SEL op)
{
    // Writes a line such as "-[NSObject foo]: unrecognized selector" and returns; the process goes
    // on.
    writeUnrecognizedSelector(self, op);
}

struct RootMethod {
    const char* selector;
    IMP imp;
};

void addAll(ClassRegistry& registry, Class cls, std::initializer_list<RootMethod> methods)
{
    // Selectors are interned through the selector table directly rather than through
    // sel_registerName.
    for (const RootMethod& method : methods)
        registry.addMethod(cls, SelectorTable::instance().intern(method.selector), method.imp);
}

} // namespace

void installRootClass(ClassRegistry& registry)
{
    const Class root = registry.allocateClassPair(nullptr, "NSObject", 0);
    // These are class methods, so they go on the metaclass; "class" sent to a class answers the
    // class itself.
    addAll(registry, root->isa,
           {{"alloc", toImp(alloc)},
            {"new", toImp(newObject)},
            {"class", toImp(identity)},
            {"instancesRespondToSelector:", toImp(instancesRespondToSelector)}});
    addAll(registry, root,
           {{"init", toImp(identity)},
            {"retain", toImp(retain)},
            {"release", toImp(release)},
            {"autorelease", toImp(autorelease)},
            {"dealloc", toImp(dealloc)},
            {"retainCount", toImp(retainCount)},
            {"respondsToSelector:", toImp(respondsToSelector)},
            {"isKindOfClass:", toImp(isKindOfClass)},
            {"isMemberOfClass:", toImp(isMemberOfClass)},
            {"class", toImp(classOf)},
            {"superclass", toImp(superclassOf)},
            {"self", toImp(identity)},
            {"hash", toImp(hash)},
            {"isEqual:", toImp(isEqual)},
            {"doesNotRecognizeSelector:", toImp(doesNotRecognizeSelector)}});
    // The caller name only labels any error the registry reports.
    registry.registerClass(root, "objc_registerClassPair");
}

void writeUnrecognizedSelector(id self, SEL op) noexcept
{
    const Class cls = object_getClass(self);
    // A class object's class is a metaclass, so class receivers print '+' and instances print '-'.
    std::fprintf(stderr, "%c[%s %s]: unrecognized selector\n", cls->isMeta ? '+' : '-', cls->name,
                 sel_getName(op));
}

} // namespace objc
