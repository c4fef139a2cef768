#pragma once

#include "RectControl.h"

class QPushButton;

namespace fw {

// A push button. Return (or Enter) in its window presses the window's Default button, Escape
// its Cancel button; a press raises Action.
class PushButton : public RectControl {
public:
    Event<void()> Action;

    explicit PushButton(const ClassInfo& cls);

    const String& Caption() const { return m_caption; }
    void setCaption(const String& value);
    bool Default() const { return m_default; }
    void setDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void setCancel(bool value);

    // Presses the button as a click would (nothing while it is disabled).
    void push();

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    QPushButton* button() const;

    String m_caption;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace fw
