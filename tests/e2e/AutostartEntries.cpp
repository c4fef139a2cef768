#include "AutostartEntries.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace
{

AutostartEntries::Entry parse(const QString& path)
{
    AutostartEntries::Entry entry;
    entry.file = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inMainGroup = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
    }
    return entry;
}

} // namespace

QList<AutostartEntries::Entry> AutostartEntries::read(const QString& folder)
{
    QList<Entry> entries;
    const QDir dir(folder);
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
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
    out.flush();
    return file.error() == QFile::NoError;
}
