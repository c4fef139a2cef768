#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <ostream>

// A message taken apart the way a mail reader would, written apart from the code under test:
// header fields unfolded with their encoded words decoded, the body with its transfer
// encoding undone.
struct MessageParts {
    QList<QPair<QByteArray, QByteArray>> rawFields; // name, unfolded raw value
    QByteArray body;                                // decoded bytes, CRLF line ends kept
    bool malformed = false;

    static MessageParts parse(const QByteArray& message);
    static QByteArray decodeQuotedPrintable(const QByteArray& encoded);
    static QString decodeHeaderValue(const QByteArray& raw);

    int count(const QByteArray& name) const;
    QByteArray raw(const QByteArray& name) const;
    QString value(const QByteArray& name) const { return decodeHeaderValue(raw(name)); }
};

// Readable failure messages for QString and QByteArray values.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}
