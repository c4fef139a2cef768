#pragma once

#include "Control.h"
#include "ControlRecord.h"
#include "Event.h"
#include "Exceptions.h"
#include "Object.h"
#include "Ref.h"
#include "String.h"
#include "SystemCursor.h"
#include "WindowRecord.h"

#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

class QWidget;

namespace fw {

class PushButton;
class TabPanel;
class WindowWidget;

// A window built from a property record and a list of controls.
//
// Creation (createWindow<T>() runs it; a C++ constructor cannot call derived virtuals): Layout
// (applies the record), CreateControls (controls made in order, records applied, events
// bound), AddMenuHandlers, the controls' Open events in creation order, then the window's Open,
// all before createWindow returns. A window stays open (held by the list of open windows)
// until Close, which destroys it with its controls: after Close no event reaches it.
// Main thread only.
class Window : public Object {
public:
    Event<void()> Open;

    int32_t Top() const;
    void setTop(int32_t value);
    int32_t Left() const;
    void setLeft(int32_t value);
    int32_t Width() const;
    void setWidth(int32_t value);
    int32_t Height() const;
    void setHeight(int32_t value);
    String Title() const { return m_record.title; }
    void setTitle(const String& value);
    bool Visible() const;

    // Brings the window to the front without moving it.
    void Show();
    void Hide();
    // Destroys the window and its controls; a second Close does nothing.
    void Close();
    bool isClosed() const { return m_closed; }

    SystemCursor MouseCursor() const { return m_cursor; }
    void setMouseCursor(SystemCursor cursor);

    // The control of that name; throws NilObjectException when there is none (or, for the
    // typed form, when it is of another kind).
    Control& control(std::string_view name) const;
    template <class T> T& control(std::string_view name) const
    {
        if (auto* typed = dynamic_cast<T*>(&control(name)))
            return *typed;
        throw NilObjectException("control " + std::string(name) + " is not a " + typeid(T).name());
    }
    const std::vector<Ref<Control>>& controls() const { return m_controls; }

    // The content area (parent of the controls' widgets); null once closed.
    QWidget* contentWidget() const;
    // Whether controls of that TabPanelIndex show now (0 always does).
    bool showsTab(int32_t tabPanelIndex) const;
    void tabChanged();
    // Return/Enter and Escape: presses the default or cancel button; false when there is none.
    bool pressDefaultButton();
    bool pressCancelButton();
    bool closeBoxClicked();

    // The open windows, oldest first.
    static std::vector<Ref<Window>> openWindows();
    // Closes every open window (quitting, tests).
    static void closeAll();

protected:
    explicit Window(const ClassInfo& cls);
    Window();
    ~Window() override;

    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}

    void applyRecord(const WindowRecord& record);
    // Makes a control of the record's kind through the class table, adds it under the record's
    // name and applies its properties. Throws RuntimeException naming the control when the kind
    // or a property is refused, and NilObjectException for a name already used.
    Control& addControl(const ControlRecord& record);
    template <class T> T& addControl(const ControlRecord& record)
    {
        Control& c = addControl(record);
        if (auto* typed = dynamic_cast<T*>(&c))
            return *typed;
        throw NilObjectException(std::string("control ") + record.name + " is not of the expected kind");
    }
    // Adds a control made by the caller (a program subclass of a framework kind).
    Control& addControl(const String& name, Ref<Control> control, std::span<const PropertySetting> record = {});

private:
    template <class T, class... Args> friend Ref<T> createWindow(Args&&... args);
    void construct();
    void openControls();
    void mirrorRecord();
    void mirrorGeometry();
    TabPanel* tabPanel() const;
    bool pressButton(bool (PushButton::*role)() const);

    WindowRecord m_record;
    WindowWidget* m_widget = nullptr;
    std::vector<Ref<Control>> m_controls;
    SystemCursor m_cursor = SystemCursor::StandardPointer;
    int32_t m_left = 0;
    int32_t m_top = 0;
    bool m_closed = false;
    bool m_shown = false;
};

// Creates and opens a window of class T: every creation step has run when it returns.
template <class T, class... Args> Ref<T> createWindow(Args&&... args)
{
    Ref<T> window(new T(std::forward<Args>(args)...));
    window->construct();
    return window;
}

// The open window of class T (exactly T, not a subclass), or null.
template <class T> Ref<T> findWindow()
{
    for (const Ref<Window>& w : Window::openWindows()) {
        const Window& window = *w;
        if (typeid(window) == typeid(T) && !w->isClosed())
            return Ref<T>(static_cast<T*>(w.get()));
    }
    return nullptr;
}

// The single-instance accessor: the open window of class T, or a new one.
template <class T> Ref<T> singleWindow()
{
    if (Ref<T> open = findWindow<T>())
        return open;
    return createWindow<T>();
}

} // namespace fw
