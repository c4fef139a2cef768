/*
 * Backs every CF type with a runtime class derived from NSObject and keeps count of its objects.
 * registerClass builds the class, adds -dealloc and the extra methods, and records a describer;
 * describe later finds that describer by walking an object's class chain. createInstance adds one
 * to liveObjects for each object, and discardInstance and makeConstant each take one away, so
 * liveObjectCount gives the non-constant objects not yet freed. Objects end through the root
 * class's -dealloc, which is looked up once and called directly. The load-time constructor
 * registers every class before any object exists.
 */
#include "CoreFoundation/CFRuntime.h"

#include "CoreFoundation/CFClasses.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{

// Goes up once per created object and down once per freed or constant one; it is atomic because
// objects may be made and freed on any thread.
std::atomic<long> liveObjects{0};

struct Describer {
    Class cls;
    CFRuntime::Describe describe;
};

// Written while classes register (at load), read by CFShow.
std::mutex describersMutex;
std::vector<Describer>& describers()
{
    // Allocated and never freed, so describe can still read it during static destruction.
    static auto* list = new std::vector<Describer>;
    return *list;
}

Class rootClass()
{
    static const Class root = reinterpret_cast<Class>(objc_getClass("NSObject"));
    return root;
}

// The root class's -dealloc, found once: every CF object ends through it, and the root class
// and its methods never change once loaded.
struct RootDealloc {
    using Function = void (*)(id, SEL);
    SEL selector;
    Function function;
};

const RootDealloc& rootDealloc()
{
    // Built once through static local initialization; the IMP is cast through a plain function
    // pointer type to reach the two-argument form.
    static const RootDealloc root = [] {
        const SEL selector = sel_registerName("dealloc");
        const IMP imp = class_getMethodImplementation(rootClass(), selector);
        return RootDealloc{selector,
                           reinterpret_cast<RootDealloc::Function>(
                               reinterpret_cast<void (*)()>(imp))};
    }();
    return root;
}

uintptr_t& retainWord(id object)
{
    // The second pointer-sized word of the object, which makeConstant and isConstant compare with
    // OBJC_CONSTANT_RETAIN_COUNT.
    return reinterpret_cast<uintptr_t*>(object)[1];
}

// Registers every CF class as soon as the library is loaded, so that other layers find them
// by name before the first CF object exists.
__attribute__((constructor)) void registerClassesAtLoad()
{
    cfStringClass();
    cfDataClass();
    cfURLClass();
    cfBundleClass();
    cfBooleanClass();
}

} // namespace

Class CFRuntime::registerClass(const char* name, size_t payloadBytes, IMP dealloc,
                               Describe describe, std::initializer_list<Method> methods)
{
    const Class cls = objc_allocateClassPair(rootClass(), name, payloadBytes);
    // The runtime refuses, for example, a name that is already in use.
    if (!cls) {
        std::fprintf(stderr, "CoreFoundation: cannot register the class %s\n", name);
        return nullptr;
    }
    class_addMethod(cls, sel_registerName("dealloc"), dealloc, "v@:");
    for (const Method& method : methods)
        class_addMethod(cls, sel_registerName(method.selector), method.imp, method.types);
    objc_registerClassPair(cls);
    // push_back can throw bad_alloc; catching it still lets registerClass return the class.
    try {
        std::lock_guard lock(describersMutex);
        describers().push_back({cls, describe});
    } catch (...) {
        // Without its describer the class still works; CFShow prints the class name.
    }
    return cls;
}

id CFRuntime::createInstance(Class cls)
{
    if (!cls)
        return nullptr;
    const id object = class_createInstance(cls, 0);
    if (object)
        ++liveObjects;
    return object;
}

void CFRuntime::discardInstance(id object)
{
    // The class's own -dealloc is skipped, so the payload destructor does not run; the root
    // -dealloc is called straight away.
    --liveObjects;
    const RootDealloc& root = rootDealloc();
    root.function(object, root.selector);
}

void CFRuntime::finishDealloc(id object)
{
    discardInstance(object);
}

void CFRuntime::makeConstant(id object)
{
    // Only the first call changes the word and lowers the count, so marking the same object twice
    // does not count it out twice.
    if (object && retainWord(object) != OBJC_CONSTANT_RETAIN_COUNT) {
        retainWord(object) = OBJC_CONSTANT_RETAIN_COUNT;
        --liveObjects;
    }
}

bool CFRuntime::isConstant(CFTypeRef object)
{
    return object && retainWord(CFRuntime::object(object)) == OBJC_CONSTANT_RETAIN_COUNT;
}

bool CFRuntime::isInstance(CFTypeRef object, Class cls)
{
    if (!object || !cls)
        return false;
    // Walks from the object's class through each superclass until nil, so an instance of a
    // subclass of cls also matches.
    for (Class c = object_getClass(CFRuntime::object(object)); c; c = class_getSuperclass(c)) {
        if (c == cls)
            return true;
    }
    return false;
}

void* CFRuntime::payload(CFTypeRef object)
{
    return object_getIndexedIvars(CFRuntime::object(object));
}

std::string CFRuntime::describe(CFTypeRef object)
{
    if (!object)
        return "(null)";
    const id obj = CFRuntime::object(object);
    Describe describe = nullptr;
    {
        std::lock_guard lock(describersMutex);
        // Every entry is checked and the last match wins; the chosen describer then runs after the
        // lock is released.
        for (const Describer& d : describers()) {
            if (isInstance(object, d.cls))
                describe = d.describe;
        }
    }
    if (describe)
        return describe(object);
    // The fallback text is the runtime class name followed by the address.
    char text[128];
    std::snprintf(text, sizeof text, "<%s %p>", object_getClassName(obj), object);
    return text;
}

long CFRuntime::liveObjectCount()
{
    return liveObjects.load();
}
