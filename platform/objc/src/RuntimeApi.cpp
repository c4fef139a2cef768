// The C entry points for selectors, classes and objects.
#include "ClassRegistry.h"
#include "Diagnostics.h"
#include "ImpCast.h"
#include "SelectorTable.h"
#include "Trampolines.h"

#include <cstdlib>
#include <cstring>

using namespace objc;

namespace
{

// Nil when the class is missing or the lookup throws; guarded reports the exception.
id findClass(const char* caller, const char* name, bool meta)
{
    return guarded(caller, id(nullptr), [&] {
        return reinterpret_cast<id>(ClassRegistry::instance().find(name, meta));
    });
}

void registerClass(const char* caller, Class cls)
{
    // The result is dropped; failures are written by the registry or by guarded.
    guarded(caller, false, [&] { return ClassRegistry::instance().registerClass(cls, caller); });
}

} // namespace

extern "C" {

SEL sel_registerName(const char* name)
{
    // Null gives null without touching the selector table.
    if (!name)
        return nullptr;
    // Interns the name, so equal names always give the same SEL; gives null if the table cannot
    // allocate.
    return guarded("sel_registerName", SEL(nullptr),
                   [&] { return SelectorTable::instance().intern(name); });
}

SEL sel_getUid(const char* name)
{
    // Interns as well, so any name gives a selector.
    return sel_registerName(name);
}

const char* sel_getName(SEL sel)
{
    // A fixed text for the null selector, so callers can always print the result.
    return sel ? SelectorTable::name(sel) : "<null selector>";
}

id objc_getClass(const char* name)
{
    return findClass("objc_getClass", name, false);
}

id objc_lookUpClass(const char* name)
{
    // The same lookup as objc_getClass; only the name in error messages differs.
    return findClass("objc_lookUpClass", name, false);
}

id objc_getMetaClass(const char* name)
{
    return findClass("objc_getMetaClass", name, true);
}

Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes)
{
    return guarded("objc_allocateClassPair", Class(nullptr), [&] {
        return ClassRegistry::instance().allocateClassPair(superclass, name, extraBytes);
    });
}

void objc_registerClassPair(Class cls)
{
    registerClass("objc_registerClassPair", cls);
}

void objc_addClass(Class cls)
{
    registerClass("objc_addClass", cls);
}

const char* class_getName(Class cls)
{
    // "nil" for a null class, matching object_getClassName's text for nil objects.
    return cls ? cls->name : "nil";
}

Class class_getSuperclass(Class cls)
{
    return cls ? cls->superclass : nullptr;
}

BOOL class_isMetaClass(Class cls)
{
    return cls && cls->isMeta ? YES : NO;
}

size_t class_getInstanceSize(Class cls)
{
    return cls ? cls->instanceSize : 0;
}

BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types)
{
    // Gives NO both when the registry refuses and when an exception is caught.
    return guarded("class_addMethod", false,
                   [&] { return ClassRegistry::instance().addMethod(cls, name, imp); })
               ? YES
               : NO;
}

BOOL class_addMethods(Class cls, objc_method_list* list)
{
    return guarded("class_addMethods", false,
                   [&] { return ClassRegistry::instance().addMethods(cls, list); })
               ? YES
               : NO;
}

IMP class_getMethodImplementation(Class cls, SEL name)
{
    if (!cls || !name)
        return nullptr;
    // The answer a send to an instance gets, from the class's cache once a send or this asked;
    // the cache keeps a missing method as the forwarder.
    const IMP forwarder = toImp(objc_forwardUnrecognized);
    // Cache hits take no lock; only a miss reaches the registry's locked lookup.
    IMP imp = cls->cache.find(name);
    if (!imp)
        imp = ClassRegistry::instance().lookUpAndCache(cls, name, forwarder);
    // Callers see a missing method as null rather than the forwarder.
    return imp == forwarder ? nullptr : imp;
}

BOOL class_respondsToSelector(Class cls, SEL name)
{
    // Fills the class's cache as a side effect, exactly as a send would.
    return class_getMethodImplementation(cls, name) ? YES : NO;
}

id class_createInstance(Class cls, size_t extraBytes)
{
    // Metaclasses are refused, and so is any size sum that would overflow: with an instance size
    // of 16, extra bytes above SIZE_MAX - 16 are rejected.
    if (!cls || cls->isMeta || extraBytes > SIZE_MAX - cls->instanceSize)
        return nullptr;
    // calloc zeroes every instance variable beyond the header.
    void* memory = std::calloc(1, cls->instanceSize + extraBytes);
    if (!memory) {
        reportError("class_createInstance", "out of memory");
        return nullptr;
    }
    const id obj = static_cast<id>(memory);
    obj->isa = cls;
    // A new object starts owned by its creator, with a count of 1.
    retainWord(obj) = 1;
    return obj;
}

Class object_getClass(id obj)
{
    return obj ? obj->isa : nullptr;
}

const char* object_getClassName(id obj)
{
    return obj ? class_getName(obj->isa) : "nil";
}

void* object_getIndexedIvars(id obj)
{
    // Points just past the header words, not past the class's instance size.
    return obj ? reinterpret_cast<char*>(obj) + kHeaderBytes : nullptr;
}

} // extern "C"
