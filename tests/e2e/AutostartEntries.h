#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The user's login items as desktop files in an XDG autostart folder, read and written here
// without the program's code.
class AutostartEntries
{
public:
    struct Entry {
        QString file;
        QString name; // Name of [Desktop Entry]
        QString exec;
        bool hidden = false;
    };

    static QList<Entry> read(const QString& folder);
    // The keys of a desktop file's [Desktop Entry] group; none when it cannot be read.
    static QMap<QString, QString> desktopEntryKeys(const QString& path);
    // The entries that count as login items of that name (letter case ignored, not hidden).
    static QList<Entry> named(const QString& folder, const QString& name);
    static bool write(const QString& folder, const QString& fileName, const QString& name,
                      const QString& exec);
};
