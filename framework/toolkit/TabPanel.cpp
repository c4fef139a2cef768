/*
 * Keeps a QTabWidget in step with TabDefinition and Value in both directions, and reports every
 * change of tab to the window. Signals are blocked whenever the code itself changes the widget, so
 * only the user's switches come back through currentChanged.
 */
#include "TabPanel.h"

#include "QtText.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace fw {

TabPanel::TabPanel(const ClassInfo& cls) : RectControl(cls) {}

const PropertyTable& TabPanel::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("TabDefinition", &TabPanel::TabDefinition, &TabPanel::setTabDefinition)
            .add("Value", &TabPanel::Value, &TabPanel::setValue);
        return t;
    }();
    return table;
}

QTabWidget* TabPanel::tabs() const
{
    return static_cast<QTabWidget*>(widget());
}

QWidget* TabPanel::createWidget(QWidget* parent)
{
    auto* t = new QTabWidget(parent);
    t->setFocusPolicy(Qt::TabFocus);
    // −1 (no tabs) is ignored, so Value keeps its last index.
    QObject::connect(t, &QTabWidget::currentChanged, connections(), [this](int index) {
        if (index >= 0 && assignIfChanged(m_value, int32_t(index)))
            valueChanged();
    });
    return t;
}

void TabPanel::mirror()
{
    if (!tabs())
        return;
    // Removing the tabs would move the current index; blocking the signals keeps m_value from
    // being overwritten during the rebuild.
    const QSignalBlocker quiet(tabs());
    while (tabs()->count() > 0) {
        QWidget* page = tabs()->widget(0);
        tabs()->removeTab(0);
        delete page;
    }
    // Guarded because splitting an empty string gives one empty title; "A\rB" gives two tabs.
    if (!m_tabDefinition.isEmpty()) {
        for (const QString& title : toQString(m_tabDefinition).split(QLatin1Char('\r')))
            tabs()->addTab(new QWidget, title);
    }
    tabs()->setCurrentIndex(m_value);
}

void TabPanel::setTabDefinition(const String& value)
{
    if (assignIfChanged(m_tabDefinition, value))
        mirror();
}

void TabPanel::setValue(int32_t value)
{
    if (!assignIfChanged(m_value, value))
        return;
    if (tabs()) {
        // Blocked so that the handler does not report the change twice; valueChanged below reports
        // it once.
        const QSignalBlocker quiet(tabs());
        tabs()->setCurrentIndex(m_value);
    }
    valueChanged();
}

void TabPanel::valueChanged()
{
    // A panel without a window reports nothing.
    if (window())
        keepingAlive([&] { window()->tabChanged(); });
}

} // namespace fw
