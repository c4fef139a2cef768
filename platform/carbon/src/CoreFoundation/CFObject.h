#pragma once

#include "CoreFoundation/CFRuntime.h"

#include <new>
#include <utility>

// The glue between a CF class and its C++ payload, which lives in the object's instance
// variables: construction, typed access and -dealloc.
template <class Payload> class CFObject
{
public:
    static_assert(alignof(Payload) <= 16);

    static Class registerClass(const char* name, CFRuntime::Describe describe,
                               std::initializer_list<CFRuntime::Method> methods = {})
    {
        return CFRuntime::registerClass(name, sizeof(Payload), CFRuntime::imp(&dealloc), describe,
                                        methods);
    }

    // NULL when the class is missing, memory runs out or the payload's constructor throws.
    template <class... Args> static id create(Class cls, Args&&... args)
    {
        const id object = CFRuntime::createInstance(cls);
        if (!object)
            return nullptr;
        try {
            new (CFRuntime::payload(object)) Payload(std::forward<Args>(args)...);
        } catch (...) {
            CFRuntime::discardInstance(object);
            return nullptr;
        }
        return object;
    }

    // The payload of an instance of cls; NULL for NULL or another kind of object.
    static Payload* get(CFTypeRef object, Class cls)
    {
        if (!CFRuntime::isInstance(object, cls))
            return nullptr;
        return static_cast<Payload*>(CFRuntime::payload(object));
    }

private:
    static void dealloc(id self, SEL)
    {
        static_cast<Payload*>(CFRuntime::payload(self))->~Payload();
        CFRuntime::finishDealloc(self);
    }
};
