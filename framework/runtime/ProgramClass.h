#pragma once

#include "ClassInfo.h"
#include "Exceptions.h"
#include "Object.h"
#include "RuntimeError.h"

#include <string>
#include <vector>

namespace fw {

// One event a program class implements: the event's declaration exactly as its (plug-in)
// superclass registered it, and the C function the plug-in calls (object first, then the
// event's parameters). eventFunction<&Class::Method>() makes such a function.
struct EventImplementation {
    std::string declaration;
    void* function = nullptr;
};

struct ProgramClassDeclaration {
    std::string name;
    std::string superclass; // a framework or plug-in class (or an earlier program class)
    std::vector<EventImplementation> events;
    ClassFactory factory = nullptr; // lets PluginNewInstance make one; optional
};

// Declares a program class after the plug-ins have registered theirs. Refused: a bad or
// duplicate name, an unknown superclass, an event the superclass chain does not declare, a
// null function.
Result<const ClassInfo*> declareProgramClass(const ProgramClassDeclaration& declaration);

namespace detail {

template <auto Method> struct EventThunk;

template <class C, class R, class... Args, R (C::*Method)(Args...)> struct EventThunk<Method> {
    // Finds the C++ object of the handle and runs the member inside guardEvent. A handle with
    // no C++ object of that class (dead, dying, another class) gets the default result.
    static R call(FrameworkObject handle, Args... args) noexcept
    {
        try {
            auto* receiver = dynamic_cast<C*>(Object::fromHandle(handle));
            if (receiver) {
                // A handler may drop the last outside reference; a floating object (count 0)
                // must not be destroyed by this guard.
                Ref<C> keepAlive(receiver->referenceCount() > 0 ? receiver : nullptr);
                return guardEvent([&]() -> R { return (receiver->*Method)(args...); });
            }
        } catch (...) {
            // guardEvent reports framework and standard exceptions; nothing else may cross.
        }
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

} // namespace detail

// The C function for an event implementation that runs a member function of the program
// class, e.g. eventFunction<&MyCocoaMenuItemKWB::Event_Action>() for
// "Action(id as integer)" with Event_Action(int32_t).
template <auto Method> void* eventFunction()
{
    return reinterpret_cast<void*>(&detail::EventThunk<Method>::call);
}

} // namespace fw
