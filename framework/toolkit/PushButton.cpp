/*
 * Wires a Qt push button to the framework's PushButton. The constructor tracks Action, and
 * createWidget connects the button's click to raising Action under keepingAlive. mirror and the
 * setters push Caption and Default onto the widget whenever one exists. Cancel is only stored
 * here.
 */
#include "PushButton.h"

#include "QtText.h"

#include <QPushButton>

namespace fw {

PushButton::PushButton(const ClassInfo& cls) : RectControl(cls)
{
    trackEvent(Action);
}

const PropertyTable& PushButton::properties() const
{
    // Built once on first call, on top of the rect control table.
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("Caption", &PushButton::Caption, &PushButton::setCaption)
            .add("Default", &PushButton::Default, &PushButton::setDefault)
            .add("Cancel", &PushButton::Cancel, &PushButton::setCancel);
        return t;
    }();
    return table;
}

QPushButton* PushButton::button() const
{
    return static_cast<QPushButton*>(widget());
}

QWidget* PushButton::createWidget(QWidget* parent)
{
    auto* b = new QPushButton(parent);
    // The connection belongs to connections(), so it ends when the widget is released or remade.
    // keepingAlive holds the control and its window while handlers run.
    QObject::connect(b, &QPushButton::clicked, connections(), [this] { keepingAlive([&] { Action.raise(); }); });
    return b;
}

void PushButton::mirror()
{
    if (!button())
        return;
    // Converted so that CR line ends show as breaks.
    button()->setText(toDisplayText(m_caption));
    button()->setDefault(m_default);
}

void PushButton::setCaption(const String& value)
{
    if (assignIfChanged(m_caption, value) && button())
        button()->setText(toDisplayText(m_caption));
}

void PushButton::setDefault(bool value)
{
    if (assignIfChanged(m_default, value) && button())
        button()->setDefault(m_default);
}

void PushButton::setCancel(bool value)
{
    // Only stored; the widget is not touched.
    m_cancel = value;
}

void PushButton::push()
{
    // Tests the stored Enabled property. click() emits clicked, which raises Action through the
    // connection made in createWidget.
    if (button() && Enabled())
        button()->click();
}

} // namespace fw
