/*
 * Provides the property lookup and window membership shared by all controls. setProperty and
 * property resolve a name through the kind's properties() table and return an error for an unknown
 * name or a missing setter. applyRecord passes each setting of a record through setProperty. The
 * window calls join, which records the window and the name and then calls attachToWindow. It calls
 * leave, which unbinds the tracked events through detachFromWindow and clears the window pointer.
 */
#include "Control.h"

#include "ClassInfo.h"

namespace fw {

Control::Control(const ClassInfo& cls) : Object(cls)
{
    trackEvent(Open);
}

Control::~Control() = default;

const PropertyTable& Control::controlProperties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        t.addReadOnly("Name", &Control::Name);
        return t;
    }();
    return table;
}

const PropertyTable& Control::properties() const
{
    return controlProperties();
}

RuntimeError Control::setProperty(std::string_view name, const PropertyValue& value)
{
    const PropertyTable::Property* p = properties().find(name);
    // The error names the class and the property that was asked for, because no table entry exists
    // to name it.
    if (!p)
        return RuntimeError{RuntimeErrorCode::UnknownMember,
                            "toolkit: " + classInfo().name() + " has no property " + std::string(name)};
    if (!p->set)
        return RuntimeError{RuntimeErrorCode::ReadOnly, "toolkit: property " + p->name + " is read-only"};
    return p->set(*this, value);
}

Result<PropertyValue> Control::property(std::string_view name) const
{
    const PropertyTable::Property* p = properties().find(name);
    if (!p)
        return RuntimeError{RuntimeErrorCode::UnknownMember,
                            "toolkit: " + classInfo().name() + " has no property " + std::string(name)};
    return p->get(*this);
}

RuntimeError Control::applyRecord(std::span<const PropertySetting> record)
{
    for (const PropertySetting& setting : record) {
        // A RuntimeError that tests true stops the loop. Settings applied before the refusal stay
        // applied.
        if (RuntimeError error = setProperty(setting.name, setting.value))
            return error;
    }
    return {};
}

void Control::attachToWindow(Window&) {}

void Control::detachFromWindow()
{
    for (auto& unbind : m_unbinders)
        unbind();
}

void Control::join(Window& window, const String& name)
{
    m_window = &window;
    m_name = name;
    attachToWindow(window);
}

void Control::leave()
{
    // leave on a control that never joined, or that already left, does nothing, so events are
    // unbound at most once per join.
    if (!m_window)
        return;
    detachFromWindow();
    m_window = nullptr;
}

} // namespace fw
