#pragma once

#include "ClassTable.h"
#include "Object.h"
#include "Ref.h"

namespace brenvik {

// A new framework object of a plug-in (or program) class, with its C++ proxy T. Raises the
// framework's NilObjectException when no class of that name was registered.
template <class T> fw::Ref<T> newPluginObject(const char* className)
{
    return fw::makeRef<T>(fw::ClassTable::instance().require(className));
}

// Takes over a reference to a framework object that has its C++ part already (a folder item, a
// picture) as a Ref<T>; null for a null or dead handle or one of another class, whose
// reference is then given up.
template <class T> fw::Ref<T> adoptFrameworkObject(FrameworkObject handle)
{
    fw::Object* object = fw::Object::isAlive(handle) ? fw::Object::fromHandle(handle) : nullptr;
    if (T* typed = dynamic_cast<T*>(object))
        return fw::Ref<T>::adopt(typed);
    if (object)
        object->release();
    return nullptr;
}

} // namespace brenvik
