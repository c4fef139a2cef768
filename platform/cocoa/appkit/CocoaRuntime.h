#pragma once

#include "CocoaTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <optional>
#include <type_traits>

// The glue between the Cocoa classes and the object runtime: defining classes, typed message
// sends, instance state, and the bridges to the Core Foundation objects that stand for
// NSString, NSData and NSURL.
namespace cocoa {

struct CocoaMethod {
    const char* selector;
    IMP imp;
    const char* types;
};

template <class Function> IMP toImp(Function function)
{
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

// Defines and registers a class with `ivarBytes` of instance variables of its own; gives the
// class that is registered under the name already when there is one.
Class defineClass(const char* name, const char* superclassName, size_t ivarBytes,
                  std::initializer_list<CocoaMethod> instanceMethods,
                  std::initializer_list<CocoaMethod> classMethods = {});

Class classNamed(const char* name);
// Whether `cls` is a superclass of the object's class (the walk past its own class).
bool isKindOfSuperclass(id object, Class cls);
// Inline for the usual answer: the object is exactly the class (its first word, as
// object_getClass reads it, without the call).
inline bool isKindOf(id object, Class cls)
{
    return object && cls && (object->isa == cls || isKindOfSuperclass(object, cls));
}

template <class R = id, class... Args> R send(id receiver, SEL selector, Args... args)
{
    using Function = R (*)(id, SEL, Args...);
    return reinterpret_cast<Function>(objc_msgSend)(receiver, selector, args...);
}

template <class R = id, class... Args> R send(id receiver, const char* selector, Args... args)
{
    return send<R>(receiver, sel_registerName(selector), args...);
}

// Performs `action` on `target` with `sender`, as a control sends its action; nothing when
// either is missing or the target does not answer the action.
void performAction(id target, SEL action, id sender);

// The instance variables of `object` when it is a `cls` (or a subclass) whose own variables
// follow the object header directly; null otherwise.
template <class Ivars> Ivars* ivarsOf(id object, Class cls)
{
    if (!object || !isKindOf(object, cls))
        return nullptr;
    // object_getIndexedIvars without the call: right after the header words.
    return reinterpret_cast<Ivars*>(reinterpret_cast<char*>(object) +
                                    kObjcObjectHeaderWords * sizeof(void*));
}

template <class> struct MemberType;
template <class State, class T> struct MemberType<T State::*> {
    using Type = T;
};

// Method implementations that read or write one field of an object's state, where StateOf
// gives the state of an object of the class, or null (which reads as zero and takes nothing).
template <auto StateOf, auto Member> auto getField(id self, SEL) ->
    typename MemberType<decltype(Member)>::Type
{
    auto* state = StateOf(self);
    return state ? state->*Member : typename MemberType<decltype(Member)>::Type();
}

template <auto StateOf, auto Member>
void setField(id self, SEL, typename MemberType<decltype(Member)>::Type value)
{
    if (auto* state = StateOf(self))
        state->*Member = value;
}

// The same for a bool field that the class shows as BOOL.
template <auto StateOf, auto Member> BOOL getFlag(id self, SEL)
{
    auto* state = StateOf(self);
    return state && state->*Member ? YES : NO;
}

template <auto StateOf, auto Member> void setFlag(id self, SEL, BOOL value)
{
    if (auto* state = StateOf(self))
        state->*Member = value != NO;
}

// Keeps `value` (nil included) retained in `slot` and gives up what the slot held.
inline void replaceRetained(id& slot, id value)
{
    objc_retain(value);
    objc_release(slot);
    slot = value;
}

// -[NSObject dealloc], for the end of a subclass's own -dealloc.
void deallocObject(id object);

// Runs the body of a method implementation: nothing it throws crosses into the runtime. A
// failure is written to standard error and gives `fallback`.
template <class Body, class R = std::invoke_result_t<Body>>
R guarded(const char* where, Body&& body, R fallback = R()) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cocoa: %s failed: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "Cocoa: %s failed\n", where);
    }
    return fallback;
}

template <class Body> void guardedVoid(const char* where, Body&& body) noexcept
{
    guarded(where, [&] {
        body();
        return 0;
    });
}

// NSString, NSData and NSURL are the Core Foundation objects of platform/carbon.
inline id asId(const void* ref)
{
    return reinterpret_cast<id>(const_cast<void*>(ref));
}
QString stringFrom(id string); // a null QString for nil or a non-string
id autoreleasedString(const QString& text);
QByteArray dataFrom(id data);
// The local path of a file URL; nothing for nil, another kind of URL or a non-URL.
std::optional<QString> localPathFrom(id url);

} // namespace cocoa
