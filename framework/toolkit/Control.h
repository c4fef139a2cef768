#pragma once

#include "ControlRecord.h"
#include "Event.h"
#include "Object.h"
#include "PropertyTable.h"
#include "RuntimeError.h"
#include "String.h"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace fw {

class Window;

// Base of everything a window holds in its control list, drawn or not (the SMTP client is a
// control without a widget). A control belongs to at most one window; when that window closes,
// every event of the control is unbound, so no event reaches a closed window.
//
// Properties are registered by name in each kind's PropertyTable: setProperty and property
// use them, as records do. Thread: main thread only.
class Control : public Object {
public:
    Event<void()> Open;

    const String& Name() const { return m_name; }
    // The window this control belongs to; null before it joins one and after it closed.
    Window* window() const { return m_window; }

    virtual const PropertyTable& properties() const;
    RuntimeError setProperty(std::string_view name, const PropertyValue& value);
    Result<PropertyValue> property(std::string_view name) const;
    // Sets each property of the record in order; stops at the first refusal.
    RuntimeError applyRecord(std::span<const PropertySetting> record);

protected:
    explicit Control(const ClassInfo& cls);
    ~Control() override;

    // Every event a kind declares is tracked, so that leaving the window unbinds it.
    template <class Signature> void trackEvent(Event<Signature>& event)
    {
        m_unbinders.push_back([&event] { event.unbind(); });
    }

    // Joining a window: drawn controls make their widget here.
    virtual void attachToWindow(Window& window);
    // The window closes: unbinds every tracked event. Subclasses that override call this.
    virtual void detachFromWindow();

    static const PropertyTable& controlProperties();

private:
    friend class Window;
    void join(Window& window, const String& name);
    void leave();

    String m_name;
    Window* m_window = nullptr;
    std::vector<std::function<void()>> m_unbinders;
};

} // namespace fw
