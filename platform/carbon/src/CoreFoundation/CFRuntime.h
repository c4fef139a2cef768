#pragma once

#include <CoreFoundation/CFBase.h>
#include <objc/runtime.h>

#include <initializer_list>
#include <string>

// CF objects as objects of the object runtime: each CF type is a direct subclass of NSObject
// whose instance variables hold a C++ payload (see CFObject.h).
class CFRuntime
{
public:
    using Describe = std::string (*)(CFTypeRef object);
    struct Method {
        const char* selector;
        IMP imp;
        const char* types;
    };

    // Nil, with a line on standard error, when the runtime refuses the class.
    static Class registerClass(const char* name, size_t payloadBytes, IMP dealloc,
                               Describe describe, std::initializer_list<Method> methods);
    static id createInstance(Class cls);
    // Frees an instance whose payload was never built, bypassing the class's own -dealloc.
    static void discardInstance(id object);
    // Called by each class's -dealloc once its payload is destroyed.
    static void finishDealloc(id object);
    // A constant is never counted and never deallocated.
    static void makeConstant(id object);
    static bool isConstant(CFTypeRef object);

    // True for an instance of cls or of a subclass; false for NULL.
    static bool isInstance(CFTypeRef object, Class cls);
    static void* payload(CFTypeRef object);
    static id object(CFTypeRef ref) { return reinterpret_cast<id>(const_cast<void*>(ref)); }
    static std::string describe(CFTypeRef object);

    // CF objects alive now, constants excluded; lets tests see leaks.
    static long liveObjectCount();

    template <typename Function> static IMP imp(Function function)
    {
        return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
    }
};
