#pragma once

#include "Color.h"
#include "MouseWidget.h"
#include "RectControl.h"

class QLabel;

namespace fw {

// A label. TextAlign: 0 left, 1 centre, 2 right. A one-line label's line is centred in the
// height of its box, as a check box's caption and a field's text are, so that a label and the
// control beside it share their baseline; the lines of a MultiLine label begin at the top.
// A line taller than the box begins at the top. A press that MouseDown claims (returns true)
// delivers its release to MouseUp of this label wherever the pointer is released.
class StaticText : public RectControl, private MouseSink {
public:
    Event<void()> MouseEnter;
    Event<void()> MouseExit;
    Event<bool(int32_t x, int32_t y)> MouseDown;
    Event<void(int32_t x, int32_t y)> MouseUp;

    explicit StaticText(const ClassInfo& cls);

    const String& Text() const { return m_text; }
    void setText(const String& value);
    Color TextColor() const { return m_textColor; }
    void setTextColor(Color value);
    int32_t TextAlign() const { return m_textAlign; }
    void setTextAlign(int32_t value);
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;
    void boxChanged() override;

private:
    void mouseEntered() override;
    void mouseExited() override;
    bool mousePressed(QPoint at) override;
    void mouseReleased(QPoint at) override;
    QLabel* label() const;

    String m_text;
    Color m_textColor;
    int32_t m_textAlign = 0;
    bool m_multiLine = false;
};

} // namespace fw
