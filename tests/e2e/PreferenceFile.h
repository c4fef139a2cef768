#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// The program's preference file as an XML property list with a dictionary at its root, written
// and read here without the program's code. Values are texts (QString) and Booleans (bool);
// numbers read back as double.
class PreferenceFile
{
public:
    using Entries = QList<QPair<QString, QVariant>>;

    // Writes the entries in their order; false when the file cannot be written.
    static bool write(const QString& path, const Entries& entries);
    // The dictionary, or nothing when the file is missing or not such a property list.
    static std::optional<QMap<QString, QVariant>> read(const QString& path);
};
