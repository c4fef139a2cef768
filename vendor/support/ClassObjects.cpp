/*
 * Builds the class record handed to the framework and tracks the live objects of one class. adopt
 * and letGo run as the class's constructor and destructor, keeping a mutex-guarded set that owns()
 * consults before instance data is read. make asks the framework for a new instance by name and
 * keeps it only if adopt listed it.
 */
#include "ClassObjects.h"

namespace vendor
{

PluginClassDefinition classRecord(const char* name, int32_t dataSize, void (*constructor)(FrameworkObject),
                                  void (*destructor)(FrameworkObject), ClassMembers members)
{
    PluginClassDefinition record{};
    record.version = kPluginInterfaceVersion;
    record.name = name;
    record.dataSize = dataSize;
    record.constructor = constructor;
    record.destructor = destructor;
    // The record points into the spans' storage without copying, so the member arrays must outlive
    // it; empty spans give null.
    record.properties = members.properties.empty() ? nullptr : members.properties.data();
    record.propertyCount = static_cast<int32_t>(members.properties.size());
    record.methods = members.methods.empty() ? nullptr : members.methods.data();
    record.methodCount = static_cast<int32_t>(members.methods.size());
    return record;
}

ClassObjects::ClassObjects(const char* name, int32_t dataSize, void (*constructor)(FrameworkObject),
                           void (*destructor)(FrameworkObject), ClassMembers members, ReleaseData release)
    : m_definition(classRecord(name, dataSize, constructor, destructor, members)), m_release(release)
{
}

void ClassObjects::adopt(FrameworkObject object) noexcept
{
    // guarded keeps an allocation failure in insert from leaving this noexcept function; the
    // object then stays unlisted.
    guarded("the constructor of " + std::string(m_definition.name), 0, [&] {
        std::lock_guard lock(m_mutex);
        m_objects.insert(object);
        return 0;
    });
}

void ClassObjects::letGo(FrameworkObject object) noexcept
{
    {
        std::lock_guard lock(m_mutex);
        m_objects.erase(object);
    }
    // Runs after the lock is dropped, so release code never executes under the mutex.
    if (m_release)
        m_release(instanceData<void>(object, m_definition));
}

bool ClassObjects::owns(FrameworkObject object) const
{
    if (!object)
        return false;
    std::lock_guard lock(m_mutex);
    return m_objects.count(object) != 0;
}

FrameworkObject ClassObjects::make()
{
    FrameworkObject object = Host::newInstance(m_definition.name);
    // An object that adopt did not list came from a class of that name that is not this one, so
    // its reference is dropped.
    if (object && !owns(object)) {
        Host::unlockObject(object);
        return nullptr;
    }
    return object;
}

} // namespace vendor
