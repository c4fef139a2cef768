#pragma once

#include <objc/runtime.h>

#include <atomic>
#include <string>

// Small helpers for the runtime's tests: typed sends as the plug-ins write them, and classes
// with names unique in the process (classes cannot be removed again).
namespace objctest
{

template <typename Function> IMP imp(Function* function)
{
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

// A send through `sender`, cast to the exact function type as callers do.
template <typename Result, typename Receiver, typename... Args>
Result sendVia(void (*sender)(), Receiver receiver, const char* selector, Args... args)
{
    using Typed = Result (*)(Receiver, SEL, Args...);
    return reinterpret_cast<Typed>(sender)(receiver, sel_registerName(selector), args...);
}

template <typename Result, typename... Args>
Result send(id receiver, const char* selector, Args... args)
{
    return sendVia<Result>(objc_msgSend, receiver, selector, args...);
}

template <typename Result, typename... Args>
Result sendFpret(id receiver, const char* selector, Args... args)
{
    return sendVia<Result>(objc_msgSend_fpret, receiver, selector, args...);
}

template <typename Result, typename... Args>
Result sendStret(id receiver, const char* selector, Args... args)
{
    return sendVia<Result>(objc_msgSend_stret, receiver, selector, args...);
}

template <typename Result, typename... Args>
Result sendSuper(objc_super* super, const char* selector, Args... args)
{
    return sendVia<Result>(objc_msgSendSuper, super, selector, args...);
}

inline Class rootClass()
{
    return reinterpret_cast<Class>(objc_getClass("NSObject"));
}

inline std::string uniqueName(const char* prefix)
{
    static std::atomic<int> counter{0};
    return std::string(prefix) + std::to_string(counter.fetch_add(1));
}

// A registered class with `ownBytes` of instance variables; NSObject's subclass by default.
inline Class makeClass(const char* prefix, Class superclass = rootClass(), size_t ownBytes = 0)
{
    Class cls = objc_allocateClassPair(superclass, uniqueName(prefix).c_str(), ownBytes);
    if (cls)
        objc_registerClassPair(cls);
    return cls;
}

inline bool addMethod(Class cls, const char* selector, IMP implementation)
{
    return class_addMethod(cls, sel_registerName(selector), implementation, "") == YES;
}

inline id newObject(Class cls)
{
    return send<id>(reinterpret_cast<id>(cls), "new");
}

} // namespace objctest
