#pragma once

#include "RectControl.h"

class QCheckBox;

namespace fw {

// A check box. Action is raised by the user's clicks only, never by setting Value.
class CheckBox : public RectControl {
public:
    Event<void()> Action;

    explicit CheckBox(const ClassInfo& cls);

    const String& Caption() const { return m_caption; }
    void setCaption(const String& value);
    bool Value() const { return m_value; }
    void setValue(bool value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    QCheckBox* box() const;

    String m_caption;
    bool m_value = false;
};

} // namespace fw
