#pragma once

#include "Exceptions.h"
#include "PluginSDK.h"
#include "Ref.h"

#include <cstddef>
#include <cstdint>

namespace fw {

class ClassInfo;

// Base of every framework object on the C++ side.
//
// A framework object lives in a block that the runtime allocates: a header (reference count,
// class, attached C++ object) followed by the instance data of the plug-in classes in its class
// chain, zero-filled, each at its class's dataOffset. `handle()` is the block's address: what
// plug-ins receive as FrameworkObject. The reference count lives in the block; Ref<T> counts it.
//
// A C++ object is created with `new` (through makeRef) and starts with a count of 0; it is
// destroyed only by the runtime when the count reaches 0: the C++ destructor first, then the
// plug-in destructors, then the block is freed and the handle is dead (events to it are refused).
// An object that a plug-in made (PluginNewInstance, a member's result) has no C++ part until
// the program wraps it.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // C++ parts come from BlockCache: each tick makes and destroys the same few menu items.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    FrameworkObject handle() const { return m_handle; }
    const ClassInfo& classInfo() const;
    bool isA(const ClassInfo& cls) const; // the framework's type test ("IsA")

    void retain() const;
    void release() const;
    int32_t referenceCount() const;

    // The instance data of plug-in class `cls` (one of this object's classes).
    void* instanceData(const ClassInfo& cls) const;

    // The C++ object attached to a live handle, or nullptr.
    static Object* fromHandle(FrameworkObject handle);
    // True while the handle names a live framework object.
    static bool isAlive(FrameworkObject handle);

protected:
    explicit Object(const ClassInfo& cls);     // a new framework object of that class
    explicit Object(FrameworkObject existing); // attaches to a live object with no C++ part
    virtual ~Object();

private:
    friend class Runtime;
    FrameworkObject m_handle = nullptr;
};

// Takes over a reference the caller owns (a plug-in member's or service's result) as a Ref<T>:
// the object's own C++ part when it has one, else a new T attached to it (T needs a
// constructor from FrameworkObject). Null for a null or dead handle. A C++ part of another
// class raises NilObjectException, after the reference was given up.
template <class T> Ref<T> adoptHandle(FrameworkObject handle)
{
    if (!Object::isAlive(handle))
        return nullptr;
    if (Object* existing = Object::fromHandle(handle)) {
        if (T* typed = dynamic_cast<T*>(existing))
            return Ref<T>::adopt(typed);
        existing->release();
        throw NilObjectException("The object is not of the class the caller expects.");
    }
    return Ref<T>::adopt(new T(handle));
}

} // namespace fw
