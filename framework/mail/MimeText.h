#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace fw {

// The text forms of an Internet message: header fields (unfolded values in, folded and encoded
// fields out), CRLF line ends, quoted-printable and the dot-stuffed DATA form. All input and
// output is UTF-8 bytes.
class MimeText {
public:
    // Header lines should stay within this length; longer values are folded.
    static constexpr qsizetype kFoldWidth = 78;
    // RFC 5322 allows no line (header or body) longer than this, CRLF excluded.
    static constexpr qsizetype kMaxLineLength = 998;

    // The value with every CR and LF removed, so that it cannot start another header field or
    // another SMTP command.
    static QByteArray withoutLineBreaks(QByteArrayView utf8);

    // "Name: value" with its CRLF, folded. Values with non-ASCII or control characters, or a
    // word too long to fold, go as UTF-8 encoded words. `value` must hold no CR or LF.
    static QByteArray headerField(QByteArrayView name, QByteArrayView value);
    // An address field ("From", "To") of mailboxes "addr", "<addr>" or "Name <addr>", one per
    // line: display names are quoted or encoded as needed, addresses go as they are.
    static QByteArray addressField(QByteArrayView name, const QList<QByteArray>& mailboxes);
    // The address of a mailbox for the SMTP envelope: the text between its last "<" and ">",
    // or the whole text without surrounding blanks.
    static QByteArray envelopeAddress(QByteArrayView text);

    // Every line end (CR, LF or CRLF) as CRLF.
    static QByteArray crlfLines(QByteArrayView utf8);
    // True when CRLF text may go as "7bit": ASCII without NUL, lines within kMaxLineLength.
    static bool isSevenBitSafe(QByteArrayView crlfText);
    // Quoted-printable of CRLF text; its lines stay CRLF and within 76 characters.
    static QByteArray quotedPrintable(QByteArrayView crlfText);
    // The DATA form of CRLF text: a line that starts with "." gets a second one, the text ends
    // with CRLF, then the ".\r\n" that ends the data.
    static QByteArray dotStuffed(QByteArrayView crlfText);

private:
    static QByteArray encodedWords(QByteArrayView value);
    static QByteArray foldAtBlanks(QByteArrayView value, qsizetype firstLineUsed);
    static bool isPlainPrintable(QByteArrayView value);
    static QByteArray mailbox(QByteArrayView text);
};

} // namespace fw
