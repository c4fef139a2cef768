/*
 * Reads and writes XDG autostart desktop files with a small line parser. desktopEntryKeys collects
 * key=value pairs of the [Desktop Entry] group, parse turns one file into an Entry, read does so
 * for each *.desktop file in name order, and named keeps the visible ones whose Name matches.
 * write creates the folder if needed and writes a minimal application entry.
 */
#include "AutostartEntries.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace
{

AutostartEntries::Entry parse(const QString& path)
{
    const QMap<QString, QString> keys = AutostartEntries::desktopEntryKeys(path);
    AutostartEntries::Entry entry;
    entry.file = path;
    entry.name = keys.value(QStringLiteral("Name"));
    entry.exec = keys.value(QStringLiteral("Exec"));
    // Only the exact text "true" hides an entry; "True" or "1" leaves it visible.
    entry.hidden = keys.value(QStringLiteral("Hidden")) == QLatin1String("true");
    return entry;
}

} // namespace

QMap<QString, QString> AutostartEntries::desktopEntryKeys(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // Keys before any group header are ignored.
    bool inMainGroup = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each header switches collection on or off, so keys under a later "[Desktop Action
            // New]" group are dropped.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Only the first '=' splits: "Exec=a --x=1" gives key Exec, value "a --x=1"; a repeated
        // key keeps its last value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inMainGroup && equals >= 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

QList<AutostartEntries::Entry> AutostartEntries::read(const QString& folder)
{
    QList<Entry> entries;
    const QDir dir(folder);
    // Sorted by name so the order of entries is stable from run to run.
    for (const QString& name :
         dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name))
        entries.append(parse(dir.filePath(name)));
    return entries;
}

QList<AutostartEntries::Entry> AutostartEntries::named(const QString& folder, const QString& name)
{
    QList<Entry> found;
    for (const Entry& entry : read(folder)) {
        if (!entry.hidden && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            found.append(entry);
    }
    return found;
}

bool AutostartEntries::write(const QString& folder, const QString& fileName, const QString& name,
                             const QString& exec)
{
    // If the folder cannot be made, the open below fails and write returns false.
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
    out.flush();
    // The flush comes first so a failed write shows in the file's error state.
    return file.error() == QFile::NoError;
}
