#pragma once

#include "RectControl.h"

#include <vector>

class QListWidget;

namespace fw {

// A list of rows, one column. Rows are numbered from 0; a row number outside the list raises
// OutOfBoundsException. SelectionType 0 selects one row at a time, 1 several.
class Listbox : public RectControl {
public:
    explicit Listbox(const ClassInfo& cls);

    void AddRow(const String& text);
    void RemoveRow(int32_t row);
    int32_t ListCount() const { return int32_t(m_rows.size()); }
    String List(int32_t row) const;
    void setList(int32_t row, const String& text);
    bool Selected(int32_t row) const;
    void setSelected(int32_t row, bool selected);

    // The rows a record gives, separated by CR; setting it replaces every row.
    const String& InitialValue() const { return m_initialValue; }
    void setInitialValue(const String& value);
    int32_t ColumnCount() const { return 1; }
    void setColumnCount(int32_t value);
    int32_t SelectionType() const { return m_selectionType; }
    void setSelectionType(int32_t value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    struct Row {
        String text;
        bool selected = false;
    };
    QListWidget* list() const;
    void checkRow(int32_t row) const;
    void mirrorSelection();
    void readSelection();

    std::vector<Row> m_rows;
    String m_initialValue;
    int32_t m_selectionType = 0;
};

} // namespace fw
