#pragma once

#include "RectControl.h"

class QTabWidget;

namespace fw {

// Tabs along a panel. TabDefinition holds the tab texts separated by CR; Value is the current
// tab, from 0. The window's controls with a TabPanelIndex above 0 show only while tab
// TabPanelIndex - 1 is current.
class TabPanel : public RectControl {
public:
    explicit TabPanel(const ClassInfo& cls);

    const String& TabDefinition() const { return m_tabDefinition; }
    void setTabDefinition(const String& value);
    int32_t Value() const { return m_value; }
    void setValue(int32_t value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    QTabWidget* tabs() const;
    void valueChanged();

    String m_tabDefinition;
    int32_t m_value = 0;
};

} // namespace fw
