#pragma once

#include "Control.h"
#include "Window.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace fw {

// A control drawn in its window: a Qt widget at an absolute place in the window's content.
// Properties are kept here and mirrored to the widget; a setter returns early when nothing
// changed. A control with a TabPanelIndex above 0 shows only while that tab of the window's
// tab panel is current.
class RectControl : public Control {
public:
    int32_t Left() const { return m_left; }
    void setLeft(int32_t value);
    int32_t Top() const { return m_top; }
    void setTop(int32_t value);
    int32_t Width() const { return m_width; }
    void setWidth(int32_t value);
    int32_t Height() const { return m_height; }
    void setHeight(int32_t value);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    bool Visible() const { return m_visible; }
    void setVisible(bool value);
    const String& TextFont() const { return m_textFont; }
    void setTextFont(const String& value);
    // In pixels; 0 is the system font's default size.
    int32_t TextSize() const { return m_textSize; }
    void setTextSize(int32_t value);
    bool Bold() const { return m_bold; }
    void setBold(bool value);
    bool Italic() const { return m_italic; }
    void setItalic(bool value);
    int32_t TabPanelIndex() const { return m_tabPanelIndex; }
    void setTabPanelIndex(int32_t value);

    // Keyboard focus to this control; harmless while it is hidden, disabled or not yet shown.
    void SetFocus();

    // The widget, while the control is in an open window; for tests and grabs.
    QWidget* widget() const { return m_widget; }
    // Shown on screen now: Visible, its tab current, in a window.
    bool isShown() const;
    // Re-applies the tab rule (the window calls it when a tab changes).
    void updateVisibility();

    const PropertyTable& properties() const override;

protected:
    explicit RectControl(const ClassInfo& cls);
    ~RectControl() override;

    virtual QWidget* createWidget(QWidget* parent) = 0;
    // Puts the kind's own properties onto the widget (after it is made, or remade).
    virtual void mirror() {}
    // The widget's box or font changed (a kind that places its content by them).
    virtual void boxChanged() {}
    // Remakes the widget (a kind whose Qt class depends on a property).
    void recreateWidget();
    // Owner of the signal connections to the current widget; they end with it.
    QObject* connections() const { return m_connections.get(); }
    QFont font() const;
    // Runs f (which raises an event) with this control and its window kept alive, since a
    // handler may close the window.
    template <class F> auto keepingAlive(F&& f)
    {
        Ref<Control> self(referenceCount() > 0 ? this : nullptr);
        Ref<Window> owner(window() && window()->referenceCount() > 0 ? window() : nullptr);
        return f();
    }

    void attachToWindow(Window& window) override;
    void detachFromWindow() override;

    static const PropertyTable& rectControlProperties();

private:
    void buildWidget(QWidget* parent);
    void releaseWidget();
    void mirrorGeometry();
    void mirrorFont();

    QPointer<QWidget> m_widget;
    std::unique_ptr<QObject> m_connections;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_enabled = true;
    bool m_visible = true;
    String m_textFont = "System";
    int32_t m_textSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    int32_t m_tabPanelIndex = 0;
};

// Stores `value` in `field` and says whether it changed; Strings compare byte for byte, since
// the framework's String equality ignores letter case.
template <class T> bool assignIfChanged(T& field, const T& value)
{
    if constexpr (std::is_same_v<T, String>) {
        if (field.identical(value))
            return false;
    } else if (field == value) {
        return false;
    }
    field = value;
    return true;
}

} // namespace fw
