#pragma once

#include "MouseWidget.h"
#include "Picture.h"
#include "RectControl.h"

class QToolButton;

namespace fw {

// A small picture or caption button. Value true shows it pressed. With AcceptFocus false (the
// default) it never takes the keyboard focus. A press that MouseDown claims goes to MouseUp on
// release, wherever the pointer is, and raises no Action; an unclaimed click raises Action.
class BevelButton : public RectControl, private MouseSink {
public:
    Event<bool(int32_t x, int32_t y)> MouseDown;
    Event<bool(int32_t x, int32_t y)> MouseUp;
    Event<void()> Action;

    explicit BevelButton(const ClassInfo& cls);
    ~BevelButton() override;

    const String& Caption() const { return m_caption; }
    void setCaption(const String& value);
    Ref<Picture> Icon() const { return m_icon; }
    void setIcon(Ref<Picture> value);
    bool Value() const { return m_value; }
    void setValue(bool value);
    bool AcceptFocus() const { return m_acceptFocus; }
    void setAcceptFocus(bool value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    void mouseEntered() override {}
    void mouseExited() override {}
    bool mousePressed(QPoint at) override;
    void mouseReleased(QPoint at) override;
    QToolButton* button() const;
    void mirrorIcon();

    String m_caption;
    Ref<Picture> m_icon;
    bool m_value = false;
    bool m_acceptFocus = false;
};

} // namespace fw
