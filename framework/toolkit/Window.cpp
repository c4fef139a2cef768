/*
 * Runs a window's life from creation to Close and mirrors its WindowRecord onto a WindowWidget.
 * createWindow calls construct, which first adds the window to a process-wide open list and then
 * runs the creation steps and the Open events. Close marks the window closed, detaches its
 * controls, hides the widget and takes the window off the list. Geometry getters read the live
 * widget when there is one and otherwise the cached m_left, m_top and record sizes. Setters
 * refresh the cached values before they push geometry back. Tab, button and lookup helpers scan
 * m_controls in the order the controls were added.
 */
#include "Window.h"

#include "ClassTable.h"
#include "GuiSession.h"
#include "PushButton.h"
#include "QtText.h"
#include "RectControl.h"
#include "ScreenInfo.h"
#include "TabPanel.h"
#include "Toolkit.h"
#include "WindowWidget.h"

#include <QWidget>

#include <algorithm>

namespace fw {

namespace {

// Built on first use. Its Refs can be the last ones an open window has, which is why Close takes
// its own Ref before it erases the entry.
std::vector<Ref<Window>>& openList()
{
    static std::vector<Ref<Window>> list;
    return list;
}

Qt::WindowFlags flagsFor(const WindowRecord& r)
{
    // With CustomizeWindowHint, Qt shows only the buttons the hints name, so a false box flag
    // leaves that button off; the title is always shown.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (r.closeBox)
        flags |= Qt::WindowCloseButtonHint;
    if (r.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (r.zoomBox)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

} // namespace

Window::Window() : Window(ClassTable::instance().require("Window")) {}

Window::Window(const ClassInfo& cls) : Object(cls)
{
    GuiSession::ensure();
    installToolkitClasses();
    // The widget must exist before mirrorRecord, which returns early while m_widget is null.
    m_widget = new WindowWidget(this);
    mirrorRecord();
}

Window::~Window()
{
    // Controls detach first. dropOwner then stops WindowWidget from calling back into this object,
    // and deleteLater leaves the Qt deletion to the event loop.
    for (const Ref<Control>& c : m_controls)
        c->leave();
    m_controls.clear();
    if (m_widget) {
        m_widget->dropOwner();
        m_widget->hide();
        m_widget->deleteLater();
    }
}

void Window::construct()
{
    // The window is listed before any step runs. On an exception, Close takes it off the list and
    // the exception then reaches the caller of createWindow.
    openList().push_back(Ref<Window>(this));
    try {
        Layout();
        CreateControls();
        AddMenuHandlers();
        openControls();
        // These m_closed checks exist because a control's Open handler may already have closed the
        // window.
        if (!m_closed)
            Open.raise();
        if (!m_closed && m_record.visible)
            Show();
    } catch (...) {
        Close();
        throw;
    }
}

void Window::openControls()
{
    // Copied: an Open handler may add controls or close the window.
    const std::vector<Ref<Control>> controls = m_controls;
    for (const Ref<Control>& c : controls) {
        // Controls that a handler adds during this loop are not in the copy, so they get no Open
        // here.
        if (m_closed)
            return;
        c->Open.raise();
    }
}

void Window::applyRecord(const WindowRecord& record)
{
    m_record = record;
    // Placement 2 centres on screen 0 using the record's size; every other placement keeps the
    // current m_left and m_top.
    if (m_record.placement == 2) {
        const ScreenInfo screen = Screen(0);
        m_left = screen.Left() + centeredOrigin(screen.Width(), m_record.width);
        m_top = screen.Top() + centeredOrigin(screen.Height(), m_record.height);
    }
    mirrorRecord();
}

void Window::mirrorRecord()
{
    if (!m_widget)
        return;
    m_widget->setWindowFlags(flagsFor(m_record));
    m_widget->setWindowTitle(toQString(m_record.title));
    // Without a back colour the widget does not fill its background, so the style's own background
    // shows through.
    m_widget->setAutoFillBackground(m_record.hasBackColor);
    if (m_record.hasBackColor) {
        QPalette palette = m_widget->palette();
        const Color c = m_record.backColor;
        palette.setColor(QPalette::Window, QColor(c.red, c.green, c.blue));
        m_widget->setPalette(palette);
    }
    mirrorGeometry();
}

void Window::mirrorGeometry()
{
    if (!m_widget)
        return;
    // Negative sizes are clamped to 0. A resizable window gets min and max bounds, with the max
    // capped at QWIDGETSIZE_MAX; a fixed one is locked to w by h.
    const int w = std::max(0, m_record.width), h = std::max(0, m_record.height);
    if (m_record.resizable) {
        m_widget->setMinimumSize(std::max(0, m_record.minWidth), std::max(0, m_record.minHeight));
        m_widget->setMaximumSize(std::min(m_record.maxWidth, QWIDGETSIZE_MAX),
                                 std::min(m_record.maxHeight, QWIDGETSIZE_MAX));
    } else {
        m_widget->setFixedSize(w, h);
    }
    m_widget->setGeometry(m_left, m_top, w, h);
}

int32_t Window::Top() const
{
    return m_widget ? m_widget->geometry().y() : m_top;
}

void Window::setTop(int32_t value)
{
    // The other coordinate is read back from the widget, so a user's move is kept: after a drag to
    // x 40, setTop(10) places the window at (40, 10).
    m_top = value;
    m_left = Left();
    mirrorGeometry();
}

int32_t Window::Left() const
{
    return m_widget ? m_widget->geometry().x() : m_left;
}

void Window::setLeft(int32_t value)
{
    m_left = value;
    m_top = Top();
    mirrorGeometry();
}

int32_t Window::Width() const
{
    return m_widget ? m_widget->width() : m_record.width;
}

void Window::setWidth(int32_t value)
{
    // The position is refreshed from the widget first, so a resize leaves the window where it
    // currently sits.
    m_left = Left();
    m_top = Top();
    m_record.width = value;
    mirrorGeometry();
}

int32_t Window::Height() const
{
    return m_widget ? m_widget->height() : m_record.height;
}

void Window::setHeight(int32_t value)
{
    m_left = Left();
    m_top = Top();
    m_record.height = value;
    mirrorGeometry();
}

void Window::setTitle(const String& value)
{
    m_record.title = value;
    if (m_widget)
        m_widget->setWindowTitle(toQString(value));
}

bool Window::Visible() const
{
    return m_widget && m_widget->isVisible();
}

void Window::Show()
{
    // A closed window is never shown again, even though its widget may still exist.
    if (m_closed || !m_widget)
        return;
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
}

void Window::Hide()
{
    if (m_widget)
        m_widget->hide();
}

void Window::Close()
{
    if (m_closed)
        return;
    // Set first so that a reentrant Close, and any later Show or openControls, already sees the
    // window as closed.
    m_closed = true;
    Ref<Window> keep(this); // the open list may hold the last reference
    Open.unbind();
    for (const Ref<Control>& c : m_controls)
        c->leave();
    if (m_widget)
        m_widget->hide();
    auto& list = openList();
    // The erase-remove takes out every entry equal to this window.
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
}

void Window::setMouseCursor(SystemCursor cursor)
{
    m_cursor = cursor;
    if (m_widget)
        m_widget->setCursor(cursor == SystemCursor::FingerPointer ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

Control& Window::control(std::string_view name) const
{
    for (const Ref<Control>& c : m_controls) {
        // A linear search using identical(); addControl refuses duplicate names, so at most one
        // control can match.
        if (c->Name().identical(String(name)))
            return *c;
    }
    throw NilObjectException("the window has no control named " + std::string(name));
}

QWidget* Window::contentWidget() const
{
    // Null after Close even while the widget still exists, so callers cannot attach new views to a
    // closed window.
    return m_closed ? nullptr : m_widget;
}

TabPanel* Window::tabPanel() const
{
    for (const Ref<Control>& c : m_controls) {
        // Only the first TabPanel in the order of addition is consulted by showsTab.
        if (auto* panel = dynamic_cast<TabPanel*>(c.get()))
            return panel;
    }
    return nullptr;
}

bool Window::showsTab(int32_t tabPanelIndex) const
{
    if (tabPanelIndex == 0)
        return true;
    TabPanel* panel = tabPanel();
    // The index is one-based against the panel's zero-based Value: TabPanelIndex 3 shows when
    // Value() is 2. Without a panel, every index shows.
    return !panel || panel->Value() == tabPanelIndex - 1;
}

void Window::tabChanged()
{
    for (const Ref<Control>& c : m_controls) {
        if (auto* rect = dynamic_cast<RectControl*>(c.get()))
            rect->updateVisibility();
    }
}

bool Window::pressButton(bool (PushButton::*role)() const)
{
    for (const Ref<Control>& c : m_controls) {
        auto* button = dynamic_cast<PushButton*>(c.get());
        // The first control with the role that is also shown and enabled gets pushed; hidden or
        // disabled buttons are skipped.
        if (button && (button->*role)() && button->isShown() && button->Enabled()) {
            button->push();
            return true;
        }
    }
    return false;
}

bool Window::pressDefaultButton()
{
    return pressButton(&PushButton::Default);
}

bool Window::pressCancelButton()
{
    return pressButton(&PushButton::Cancel);
}

bool Window::closeBoxClicked()
{
    // Without a close box the request is refused, and WindowWidget then ignores the close event.
    if (!m_record.closeBox)
        return false;
    Close();
    return true;
}

Control& Window::addControl(const ControlRecord& record)
{
    const ClassInfo& cls = ClassTable::instance().require(record.kind);
    ClassFactory factory = cls.factory();
    // A kind with no factory yields a null object, so it fails with the same RuntimeException as a
    // kind that is not a control.
    Ref<Object> made(factory ? factory(cls) : nullptr);
    Ref<Control> control(dynamic_cast<Control*>(made.get()));
    if (!control)
        throw RuntimeException("RuntimeException", std::string("toolkit: ") + record.kind + " is not a control kind");
    return addControl(record.name, std::move(control), record.properties);
}

Control& Window::addControl(const String& name, Ref<Control> control, std::span<const PropertySetting> record)
{
    for (const Ref<Control>& c : m_controls) {
        if (c->Name().identical(name))
            throw NilObjectException("the window has a control named " + name.toUtf8() + " already");
    }
    // A control already joined to a window is refused, so no control belongs to two windows.
    if (!control || control->window())
        throw NilObjectException("toolkit: no control, or one in another window");
    m_controls.push_back(control);
    // The control is joined under its name before its properties are applied, so applyRecord runs
    // with the window and name already set.
    control->join(*this, name);
    if (RuntimeError error = control->applyRecord(record))
        throw RuntimeException("RuntimeException", error.message + " (control " + name.toUtf8() + ")");
    return *control;
}

std::vector<Ref<Window>> Window::openWindows()
{
    // Returns a copy, so callers can close windows while they iterate over it.
    return openList();
}

void Window::closeAll()
{
    // Iterates over the copy, because each Close erases from the live list.
    for (const Ref<Window>& w : openWindows())
        w->Close();
}

} // namespace fw
