/*
 * Keeps Caption and Value in step with a Qt check box. A user click writes the new checked state
 * into m_value and raises Action. The setters store their value and mirror it onto the box while
 * the box's signals are blocked.
 */
#include "CheckBox.h"

#include "QtText.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace fw {

CheckBox::CheckBox(const ClassInfo& cls) : RectControl(cls)
{
    trackEvent(Action);
}

const PropertyTable& CheckBox::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("Caption", &CheckBox::Caption, &CheckBox::setCaption)
            .add("Value", &CheckBox::Value, &CheckBox::setValue);
        return t;
    }();
    return table;
}

QCheckBox* CheckBox::box() const
{
    return static_cast<QCheckBox*>(widget());
}

QWidget* CheckBox::createWidget(QWidget* parent)
{
    auto* b = new QCheckBox(parent);
    QObject::connect(b, &QCheckBox::clicked, connections(), [this](bool checked) {
        // The box already shows the clicked state, so only the stored value is updated and mirror
        // is not called.
        m_value = checked;
        keepingAlive([&] { Action.raise(); });
    });
    return b;
}

void CheckBox::mirror()
{
    if (!box())
        return;
    // Signals stay blocked for the whole update, so setting Caption or Value from code emits
    // nothing from the box.
    const QSignalBlocker quiet(box());
    box()->setText(toDisplayText(m_caption));
    box()->setChecked(m_value);
}

void CheckBox::setCaption(const String& value)
{
    if (assignIfChanged(m_caption, value))
        mirror();
}

void CheckBox::setValue(bool value)
{
    if (assignIfChanged(m_value, value))
        mirror();
}

} // namespace fw
