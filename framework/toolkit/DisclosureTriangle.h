#pragma once

#include "RectControl.h"

class QToolButton;

namespace fw {

// A triangle that folds a part of its window out and in. A click toggles Value, then raises
// Action. Facing 0 points right while closed; it never takes the keyboard focus unless
// AcceptFocus is set.
class DisclosureTriangle : public RectControl {
public:
    Event<void()> Action;

    explicit DisclosureTriangle(const ClassInfo& cls);

    bool Value() const { return m_value; }
    void setValue(bool value);
    int32_t Facing() const { return m_facing; }
    void setFacing(int32_t value);
    bool AcceptFocus() const { return m_acceptFocus; }
    void setAcceptFocus(bool value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    QToolButton* button() const;

    bool m_value = false;
    int32_t m_facing = 0;
    bool m_acceptFocus = false;
};

} // namespace fw
