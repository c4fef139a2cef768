/*
 * Takes a composed message apart independently of the composer. It splits at the first blank line,
 * unfolds header continuation lines, and records each field's lowercased name with its raw value.
 * It then undoes a quoted-printable body. decodeHeaderValue turns UTF-8 base64 encoded words back
 * into text. Lookups lowercase the name they are given, so callers may write field names in any
 * case.
 */
#include "MessageParts.h"

#include <QRegularExpression>

MessageParts MessageParts::parse(const QByteArray& message)
{
    MessageParts parts;
    const qsizetype split = message.indexOf("\r\n\r\n");
    // Without a blank line there is no header/body split: the parts are flagged malformed and hold
    // no fields.
    if (split < 0) {
        parts.malformed = true;
        return parts;
    }
    const QByteArray head = message.left(split);
    // A CRLF followed by a space or tab is a fold. Dropping the CRLF and keeping the blank
    // restores the one-line value.
    const QByteArray unfolded = QByteArray(head).replace("\r\n ", " ").replace("\r\n\t", "\t");
    for (const QByteArray& line : unfolded.split('\n')) {
        const QByteArray field = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = field.indexOf(':');
        // A line with no colon, a colon first, or a CR left inside it marks the message malformed.
        // Parsing still goes on with the next line.
        if (colon <= 0 || field.contains('\r')) {
            parts.malformed = true;
            continue;
        }
        QByteArray value = field.mid(colon + 1);
        // Only one blank after the colon is dropped, so "Subject:  x" keeps the value " x".
        if (value.startsWith(' '))
            value.remove(0, 1);
        parts.rawFields.append({field.left(colon).toLower(), value});
    }
    const QByteArray body = message.mid(split + 4);
    // Only quoted-printable is undone; a body with any other encoding, or with none, is kept byte
    // for byte.
    parts.body = parts.raw("content-transfer-encoding") == "quoted-printable"
        ? decodeQuotedPrintable(body) : body;
    return parts;
}

QByteArray MessageParts::decodeQuotedPrintable(const QByteArray& encoded)
{
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '=') {
            out += encoded[i];
        } else if (encoded.mid(i + 1, 2) == "\r\n") {
            // An "=" before CRLF joins two encoded lines, so all three bytes are skipped.
            i += 2; // soft line break
        } else {
            // Otherwise the next two characters are read as hex, so "=C3" gives byte 0xC3. A pair
            // that is not hex gives byte 0, since toInt returns 0 on failure.
            out += char(encoded.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

QString MessageParts::decodeHeaderValue(const QByteArray& raw)
{
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(raw);
    QString result;
    qsizetype pos = 0;
    bool afterWord = false;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString between = text.mid(pos, match.capturedStart() - pos);
        // Blanks between two encoded words are not part of the text.
        if (!afterWord || !between.trimmed().isEmpty())
            result += between;
        // Each word must hold whole characters: a split one shows as U+FFFD.
        result += QString::fromUtf8(QByteArray::fromBase64(match.captured(1).toLatin1()));
        pos = match.capturedEnd();
        afterWord = true;
    }
    return result + text.mid(pos);
}

int MessageParts::count(const QByteArray& name) const
{
    int n = 0;
    for (const auto& field : rawFields)
        n += field.first == name.toLower() ? 1 : 0;
    return n;
}

QByteArray MessageParts::raw(const QByteArray& name) const
{
    for (const auto& field : rawFields) {
        if (field.first == name.toLower())
            return field.second;
    }
    // Only the first matching field is returned. A missing field gives an empty array, the same as
    // a present field whose value is empty.
    return {};
}
