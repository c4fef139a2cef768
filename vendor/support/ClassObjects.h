#pragma once

#include "Host.h"
#include "PluginSDK.h"

#include <mutex>
#include <span>
#include <unordered_set>

namespace vendor
{

// The members a class record lists.
struct ClassMembers {
    std::span<PluginPropertyDefinition> properties;
    std::span<PluginMethodDefinition> methods;
};

// A class record of interface version 9 with no superclass; the framework fills dataOffset.
PluginClassDefinition classRecord(const char* name, int32_t dataSize, void (*constructor)(FrameworkObject),
                                  void (*destructor)(FrameworkObject), ClassMembers members);

// One of our classes with the objects that live of it: its constructor adopts each object,
// its destructor lets it go (and releases what the instance data holds). The plug-in interface
// gives no type test, and reading the instance data of an object of another class would read
// outside it, so an argument counts as one of ours only while it is listed here. Thread-safe.
class ClassObjects
{
public:
    using ReleaseData = void (*)(void* data);

    // constructor and destructor: adoptObject<...> and letGoObject<...> of this class.
    ClassObjects(const char* name, int32_t dataSize, void (*constructor)(FrameworkObject),
                 void (*destructor)(FrameworkObject), ClassMembers members, ReleaseData release = nullptr);

    PluginClassDefinition& definition() { return m_definition; }

    void adopt(FrameworkObject object) noexcept;
    void letGo(FrameworkObject object) noexcept;

    bool owns(FrameworkObject object) const;
    // A new object of the class (one reference for the caller), or null when the framework
    // makes none or the class of that name is not ours.
    FrameworkObject make();

    template <class Data> Data* data(FrameworkObject object) { return instanceData<Data>(object, m_definition); }

private:
    PluginClassDefinition m_definition;
    ReleaseData m_release;
    mutable std::mutex m_mutex;
    std::unordered_set<FrameworkObject> m_objects;
};

// The constructor and destructor of the class that `Objects()` gives.
template <ClassObjects& (*Objects)()> void adoptObject(FrameworkObject self) noexcept
{
    Objects().adopt(self);
}
template <ClassObjects& (*Objects)()> void letGoObject(FrameworkObject self) noexcept
{
    Objects().letGo(self);
}

} // namespace vendor
