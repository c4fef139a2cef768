/*
 * Listbox holds its rows and their selection in m_rows, and the QListWidget only mirrors them.
 * Changes made by the program write m_rows first and then the widget, with its signals blocked. So
 * readSelection runs only for selections the user makes, and it copies them back into m_rows.
 */
#include "Listbox.h"

#include "Exceptions.h"
#include "QtText.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <string>

namespace fw {

Listbox::Listbox(const ClassInfo& cls) : RectControl(cls) {}

const PropertyTable& Listbox::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("InitialValue", &Listbox::InitialValue, &Listbox::setInitialValue)
            .add("ColumnCount", &Listbox::ColumnCount, &Listbox::setColumnCount)
            .add("SelectionType", &Listbox::SelectionType, &Listbox::setSelectionType)
            .addReadOnly("ListCount", &Listbox::ListCount);
        return t;
    }();
    return table;
}

QListWidget* Listbox::list() const
{
    return static_cast<QListWidget*>(widget());
}

QWidget* Listbox::createWidget(QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // connections() is the context object: the connection ends when that object is destroyed.
    QObject::connect(l, &QListWidget::itemSelectionChanged, connections(), [this] { readSelection(); });
    return l;
}

void Listbox::mirror()
{
    if (!list())
        return;
    const QSignalBlocker quiet(list());
    // Any SelectionType other than 1 selects one row at a time.
    list()->setSelectionMode(m_selectionType == 1 ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
    // Rebuilds every item from m_rows, then reapplies the stored selection.
    list()->clear();
    for (const Row& row : m_rows)
        list()->addItem(toDisplayText(row.text));
    mirrorSelection();
}

void Listbox::mirrorSelection()
{
    if (!list())
        return;
    const QSignalBlocker quiet(list());
    // Indexes m_rows by the widget's count, which mirror and the row methods keep equal to the
    // number of rows.
    for (int i = 0; i < list()->count(); ++i)
        list()->item(i)->setSelected(m_rows[size_t(i)].selected);
}

void Listbox::readSelection()
{
    for (int i = 0; i < list()->count() && size_t(i) < m_rows.size(); ++i)
        m_rows[size_t(i)].selected = list()->item(i)->isSelected();
}

void Listbox::checkRow(int32_t row) const
{
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("Listbox row " + std::to_string(row) + " of " + std::to_string(ListCount()));
}

void Listbox::AddRow(const String& text)
{
    m_rows.push_back(Row{text, false});
    if (list()) {
        const QSignalBlocker quiet(list());
        list()->addItem(toDisplayText(text));
    }
}

void Listbox::RemoveRow(int32_t row)
{
    checkRow(row);
    m_rows.erase(m_rows.begin() + row);
    if (list()) {
        const QSignalBlocker quiet(list());
        // takeItem hands back the removed item, which the list no longer owns.
        delete list()->takeItem(row);
    }
}

String Listbox::List(int32_t row) const
{
    checkRow(row);
    return m_rows[size_t(row)].text;
}

void Listbox::setList(int32_t row, const String& text)
{
    checkRow(row);
    // The widget's text changes only when the stored text does.
    if (assignIfChanged(m_rows[size_t(row)].text, text) && list())
        list()->item(row)->setText(toDisplayText(text));
}

bool Listbox::Selected(int32_t row) const
{
    checkRow(row);
    return m_rows[size_t(row)].selected;
}

void Listbox::setSelected(int32_t row, bool selected)
{
    checkRow(row);
    // With single selection, selecting a row first clears every other row; deselecting leaves the
    // others alone.
    if (selected && m_selectionType != 1) {
        for (Row& r : m_rows)
            r.selected = false;
    }
    m_rows[size_t(row)].selected = selected;
    mirrorSelection();
}

void Listbox::setInitialValue(const String& value)
{
    if (!assignIfChanged(m_initialValue, value))
        return;
    m_rows.clear();
    // An empty value gives no rows rather than one empty row; a value of a, CR, b, CR gives three
    // rows, the last one empty.
    if (!value.isEmpty()) {
        for (const QString& line : toQString(value).split(QLatin1Char('\r')))
            m_rows.push_back(Row{fromQString(line), false});
    }
    mirror();
}

void Listbox::setColumnCount(int32_t value)
{
    if (value != 1)
        throw OutOfBoundsException("Listbox has one column");
}

void Listbox::setSelectionType(int32_t value)
{
    // mirror rebuilds the items as well as the selection mode.
    if (assignIfChanged(m_selectionType, value))
        mirror();
}

} // namespace fw
