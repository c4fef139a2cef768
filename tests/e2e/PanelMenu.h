#pragma once

#include "DBusMenuTypes.h"

#include <QList>
#include <QString>

#include <optional>

// A status menu as a panel shows it: the entries of the first level, in order.
class PanelMenu
{
public:
    struct Entry {
        int id = 0;
        bool separator = false;
        QString label; // with the '_' escape of dbusmenu undone
        bool enabled = true;
    };
    // "name 12.34 GB" or "name .50 MB": the name and the size in gigabytes (1 GB = 1000 MB).
    struct VolumeLine {
        QString name;
        double gigabytes = 0;
        QString unit;
    };

    static QList<Entry> entries(const DBusMenuLayoutItem& root);
    static std::optional<VolumeLine> volumeLine(const QString& label);
    // The gigabytes of "Total Free Space 12.34 GB".
    static std::optional<double> total(const QString& label);
    // The free-space text as the program shows it: digits, ".", two decimals, " GB".
    static std::optional<double> gigabyteText(const QString& text);
};
