/*
 * Shows Value and Facing as the arrow of an auto-raised Qt tool button. A click flips Value
 * through setValue, which updates the arrow, and only then raises Action, so handlers already see
 * the new Value. Each setter stores its value and calls mirror only when it changed.
 */
#include "DisclosureTriangle.h"

#include <QToolButton>

namespace fw {

DisclosureTriangle::DisclosureTriangle(const ClassInfo& cls) : RectControl(cls)
{
    trackEvent(Action);
}

const PropertyTable& DisclosureTriangle::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("Value", &DisclosureTriangle::Value, &DisclosureTriangle::setValue)
            .add("Facing", &DisclosureTriangle::Facing, &DisclosureTriangle::setFacing)
            .add("AcceptFocus", &DisclosureTriangle::AcceptFocus, &DisclosureTriangle::setAcceptFocus);
        return t;
    }();
    return table;
}

QToolButton* DisclosureTriangle::button() const
{
    return static_cast<QToolButton*>(widget());
}

QWidget* DisclosureTriangle::createWidget(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, connections(), [this] {
        // The toggle goes through setValue rather than assigning the field, so the arrow is
        // redrawn before Action runs.
        setValue(!m_value);
        keepingAlive([&] { Action.raise(); });
    });
    return b;
}

void DisclosureTriangle::mirror()
{
    if (!button())
        return;
    // While closed, Facing 0 points right and any other value points left. While Value is true the
    // arrow points down, whatever Facing is.
    const Qt::ArrowType closed = m_facing == 0 ? Qt::RightArrow : Qt::LeftArrow;
    button()->setArrowType(m_value ? Qt::DownArrow : closed);
    button()->setFocusPolicy(m_acceptFocus ? Qt::StrongFocus : Qt::NoFocus);
}

void DisclosureTriangle::setValue(bool value)
{
    if (assignIfChanged(m_value, value))
        mirror();
}

void DisclosureTriangle::setFacing(int32_t value)
{
    if (assignIfChanged(m_facing, value))
        mirror();
}

void DisclosureTriangle::setAcceptFocus(bool value)
{
    if (assignIfChanged(m_acceptFocus, value))
        mirror();
}

} // namespace fw
