/*
 * Writes and reads a property-list dictionary with Qt's XML stream classes. write puts each key
 * before its value. read walks the root plist and dict, expects key and value elements to
 * alternate, and lets readValue turn each value element into a QVariant.
 */
#include "PreferenceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace
{

std::optional<QVariant> readValue(QXmlStreamReader& xml)
{
    const QString kind = xml.name().toString();
    if (kind == QLatin1String("true") || kind == QLatin1String("false")) {
        // The empty true/false element is skipped so that the reader stands at its end, as
        // readElementText leaves it for the other kinds.
        xml.skipCurrentElement();
        return QVariant(kind == QLatin1String("true"));
    }
    if (kind == QLatin1String("string"))
        return QVariant(xml.readElementText());
    if (kind == QLatin1String("integer") || kind == QLatin1String("real")) {
        bool ok = false;
        // Integers and reals alike become double; a text that does not parse yields nothing.
        const double number = xml.readElementText().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    return std::nullopt; // data, dates, arrays and dictionaries: not used by the program
}

} // namespace

bool PreferenceFile::write(const QString& path, const Entries& entries)
{
    // If this fails, the open below fails and write returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("dict"));
    for (const auto& [key, value] : entries) {
        xml.writeTextElement(QStringLiteral("key"), key);
        // Only Booleans keep their type; every other value, numbers included, is written as its
        // text.
        if (value.typeId() == QMetaType::Bool)
            xml.writeEmptyElement(value.toBool() ? QStringLiteral("true")
                                                 : QStringLiteral("false"));
        else
            xml.writeTextElement(QStringLiteral("string"), value.toString());
    }
    // Also closes the dict and plist elements that are still open.
    xml.writeEndDocument();
    return !xml.hasError() && file.error() == QFile::NoError;
}

std::optional<QMap<QString, QVariant>> PreferenceFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    // The root must be plist and its first child dict; anything else counts as not a property
    // list.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist") ||
        !xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    QMap<QString, QVariant> values;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        // A key with no value element after it ends the dictionary and fails the read.
        if (!xml.readNextStartElement())
            return std::nullopt;
        const std::optional<QVariant> value = readValue(xml);
        if (!value)
            xml.skipCurrentElement();
        // A value of an unread kind is kept as an invalid QVariant; a repeated key keeps its last
        // value.
        values.insert(key, value.value_or(QVariant()));
    }
    // Malformed XML anywhere fails the whole read rather than giving a partial map.
    if (xml.hasError())
        return std::nullopt;
    return values;
}
