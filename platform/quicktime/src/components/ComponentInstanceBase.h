#pragma once

#include "ComponentRegistry.h"
#include "Guarded.h"

#include <QuickTime/Components.h>
#include <QuickTime/Movies.h>

// What every open instance is: the component it came from and the requests it answers.
// Graphics importers and exporters derive from it.
struct ComponentInstanceRecord {
    explicit ComponentInstanceRecord(const ComponentRecord& component) : m_component(component) {}
    virtual ~ComponentInstanceRecord() = default;
    ComponentInstanceRecord(const ComponentInstanceRecord&) = delete;
    ComponentInstanceRecord& operator=(const ComponentInstanceRecord&) = delete;

    const ComponentRecord& component() const { return m_component; }
    // Besides the selectors every component answers (open, close, can do, version).
    virtual bool canDo(SInt16 selector) const = 0;

private:
    const ComponentRecord& m_component;
};

namespace qtime {

// Live instances: an address is used only while its instance is open.
ComponentInstanceRecord* liveInstance(ComponentInstance instance);
void addInstance(ComponentInstanceRecord* instance);
bool removeInstance(ComponentInstanceRecord* instance);

// Runs the body on the instance when it is open and of type T; badComponentInstance otherwise.
// No exception leaves it.
template <class T, class Body> ComponentResult withInstance(ComponentInstance ci, Body&& body) noexcept
{
    return guardedCall([&]() -> ComponentResult {
        T* instance = dynamic_cast<T*>(liveInstance(ci));
        if (!instance)
            return badComponentInstance;
        return ComponentResult(body(*instance));
    });
}

} // namespace qtime
