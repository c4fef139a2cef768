/*
 * Builds the header and body forms of an outgoing message from UTF-8 bytes. headerField chooses
 * between folding at blanks, for printable ASCII whose words are short enough, and base64 encoded
 * words otherwise; addressField splits each mailbox into display name and address through mailbox
 * and envelopeAddress. For the body, crlfLines normalizes line ends, isSevenBitSafe decides
 * whether that text may go unchanged, quotedPrintable encodes it line by line when it may not, and
 * dotStuffed produces the final DATA form.
 */
#include "MimeText.h"

namespace fw {

namespace {

// 42 bytes make 56 base64 characters: "Subject: " and one encoded word stay within 78.
constexpr qsizetype kEncodedChunkBytes = 42;
// Blank-separated words up to this length are folded as they are; longer ones are encoded.
constexpr qsizetype kLongestFoldableWord = 900;
constexpr qsizetype kQuotedPrintableWidth = 76;
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isUtf8Continuation(char c)
{
    // Continuation bytes have the form 10xxxxxx: the mask keeps the top two bits and compares them
    // with 10.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

qsizetype longestWord(QByteArrayView value)
{
    qsizetype longest = 0, run = 0;
    for (char c : value) {
        // A blank resets the run, so the result is the longest stretch of non-blank bytes; for "ab
        // cde" it is 3.
        run = isBlank(c) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

bool needsQuoting(QByteArrayView phrase)
{
    // A phrase already wrapped in double quotes is taken as quoted and left alone, even when it
    // holds specials.
    if (phrase.size() >= 2 && phrase.front() == '"' && phrase.back() == '"')
        return false;
    for (char c : phrase) {
        // One of these characters anywhere is enough for the whole phrase to be quoted.
        if (QByteArrayView("()<>[]:;@\\,.\"").contains(c))
            return true;
    }
    return false;
}

QByteArray quoted(QByteArrayView phrase)
{
    QByteArray out = "\"";
    for (char c : phrase) {
        // Quotes and backslashes inside get a backslash before them: a"b becomes "a\"b".
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

void appendEscaped(QByteArray& out, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    out += '=';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// One CRLF-free line in quoted-printable, with soft breaks ("=" CRLF) within the width.
void appendQuotedPrintableLine(QByteArray& out, QByteArrayView line)
{
    qsizetype width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const auto byte = static_cast<unsigned char>(c);
        const bool atEnd = i + 1 == line.size();
        // Printable ASCII other than '=' goes as it is; a space or tab goes as it is only when it
        // does not end the line, so a final space becomes =20.
        const bool literal = (byte >= 33 && byte <= 126 && c != '=') || (isBlank(c) && !atEnd);
        const qsizetype size = literal ? 1 : 3;
        // Room for this character and, unless it ends the line, a soft break after it.
        if (width + size > kQuotedPrintableWidth - (atEnd ? 0 : 1)) {
            out += "=\r\n";
            width = 0;
        }
        if (literal)
            out += c;
        else
            appendEscaped(out, c);
        width += size;
    }
}

} // namespace

QByteArray MimeText::withoutLineBreaks(QByteArrayView utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

bool MimeText::isPlainPrintable(QByteArrayView value)
{
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte > 0x7E)
            return false;
    }
    return true;
}

QByteArray MimeText::headerField(QByteArrayView name, QByteArrayView value)
{
    QByteArray field = name.toByteArray() + ": ";
    // Printable text with no word over 900 bytes is folded; a control byte, a non-ASCII byte or a
    // longer unbroken word sends the whole value as encoded words. The name and ": " count toward
    // the first line.
    if (isPlainPrintable(value) && longestWord(value) <= kLongestFoldableWord)
        field += foldAtBlanks(value, field.size());
    else
        field += encodedWords(value);
    return field + "\r\n";
}

QByteArray MimeText::foldAtBlanks(QByteArrayView value, qsizetype firstLineUsed)
{
    QByteArray out;
    qsizetype lineLength = firstLineUsed;
    qsizetype pos = 0;
    bool lineHasWord = false;
    while (pos < value.size()) {
        // A token is a run of blanks and the word after it; a fold goes before its blanks.
        qsizetype end = pos;
        while (end < value.size() && isBlank(value[end]))
            ++end;
        const bool hasWord = end < value.size();
        while (end < value.size() && !isBlank(value[end]))
            ++end;
        const QByteArrayView token = value.sliced(pos, end - pos);
        // A fold happens only before blanks, only once the line already holds a word, and only
        // when the token would pass kFoldWidth; a single word longer than the width stays on its
        // line, and leading blanks never cause a fold.
        if (hasWord && lineHasWord && isBlank(token.front())
            && lineLength + token.size() > kFoldWidth) {
            // The token keeps its blanks, so the continuation line starts with whitespace, as
            // unfolding needs.
            out += "\r\n";
            lineLength = 0;
        }
        out += token;
        lineLength += token.size();
        lineHasWord = lineHasWord || hasWord;
        pos = end;
    }
    return out;
}

QByteArray MimeText::encodedWords(QByteArrayView value)
{
    QByteArray out;
    qsizetype pos = 0;
    while (pos < value.size()) {
        // Chunks are up to 42 bytes; shrinking while the next byte is a continuation moves a
        // character that would straddle the cut whole into the next word. Size never drops below
        // 1.
        qsizetype size = std::min(kEncodedChunkBytes, value.size() - pos);
        // Never split a UTF-8 sequence between two words.
        while (size > 1 && pos + size < value.size() && isUtf8Continuation(value[pos + size]))
            --size;
        // Each word after the first goes on its own folded line.
        if (pos > 0)
            out += "\r\n ";
        out += "=?UTF-8?B?" + value.sliced(pos, size).toByteArray().toBase64() + "?=";
        pos += size;
    }
    return out;
}

QByteArray MimeText::addressField(QByteArrayView name, const QList<QByteArray>& mailboxes)
{
    QByteArray field = name.toByteArray() + ": ";
    for (qsizetype i = 0; i < mailboxes.size(); ++i)
        field += (i > 0 ? ",\r\n " : "") + mailbox(mailboxes[i]);
    return field + "\r\n";
}

QByteArray MimeText::mailbox(QByteArrayView text)
{
    // Without a '<' followed later by '>', the whole trimmed text is taken as a bare address.
    const qsizetype open = text.lastIndexOf('<');
    if (open < 0 || text.indexOf('>', open) < 0)
        return trimmed(text).toByteArray();
    const QByteArrayView display = trimmed(text.first(open));
    const QByteArray address = "<" + envelopeAddress(text) + ">";
    if (display.isEmpty())
        return address;
    if (!isPlainPrintable(display))
        return encodedWords(display) + "\r\n " + address;
    return (needsQuoting(display) ? quoted(display) : display.toByteArray()) + " " + address;
}

QByteArray MimeText::envelopeAddress(QByteArrayView text)
{
    const qsizetype open = text.lastIndexOf('<');
    // The last '<' wins: "Ann <a@b> <c@d>" gives c@d; a '<' with no later '>' makes the whole
    // trimmed text the address.
    const qsizetype close = open < 0 ? -1 : text.indexOf('>', open);
    if (close < 0)
        return trimmed(text).toByteArray();
    return trimmed(text.sliced(open + 1, close - open - 1)).toByteArray();
}

QByteArray MimeText::crlfLines(QByteArrayView utf8)
{
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 16);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r') {
            out += "\r\n";
            // A CR followed by LF becomes one CRLF, and a lone CR or LF also becomes CRLF, so
            // "a\rb\nc" gives "a\r\nb\r\nc".
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool MimeText::isSevenBitSafe(QByteArrayView crlfText)
{
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < crlfText.size(); ++i) {
        const auto byte = static_cast<unsigned char>(crlfText[i]);
        if (byte == 0 || byte > 0x7F)
            return false;
        // Only a CR directly followed by LF ends a line; a lone CR or LF, a NUL, a byte above 0x7F
        // or a 999th byte on one line makes the text unsafe.
        if (byte == '\r' && i + 1 < crlfText.size() && crlfText[i + 1] == '\n') {
            lineLength = 0;
            ++i;
        } else if (byte == '\r' || byte == '\n' || ++lineLength > kMaxLineLength) {
            return false;
        }
    }
    return true;
}

QByteArray MimeText::quotedPrintable(QByteArrayView crlfText)
{
    QByteArray out;
    out.reserve(crlfText.size() * 2);
    qsizetype pos = 0;
    // The <= lets empty text pass once through the last-line branch; text ending in CRLF gets an
    // empty last line, so the output also ends in CRLF.
    while (pos <= crlfText.size()) {
        qsizetype end = crlfText.indexOf("\r\n", pos);
        const bool lastLine = end < 0;
        if (lastLine)
            end = crlfText.size();
        appendQuotedPrintableLine(out, crlfText.sliced(pos, end - pos));
        if (lastLine)
            break;
        out += "\r\n";
        pos = end + 2;
    }
    return out;
}

QByteArray MimeText::dotStuffed(QByteArrayView crlfText)
{
    QByteArray out;
    out.reserve(crlfText.size() + crlfText.size() / 32 + 8);
    bool lineStart = true;
    for (qsizetype i = 0; i < crlfText.size(); ++i) {
        const char c = crlfText[i];
        if (lineStart && c == '.')
            out += '.';
        out += c;
        // A new line starts only after a full CRLF, so "a\r\n.b" becomes "a\r\n..b" while a dot
        // after a lone LF is not doubled.
        lineStart = c == '\n' && i > 0 && crlfText[i - 1] == '\r';
    }
    // Non-empty data without a final CRLF gets one, so the ending dot sits alone on its line;
    // empty data becomes just ".\r\n".
    if (!out.isEmpty() && !out.endsWith("\r\n"))
        out += "\r\n";
    return out + ".\r\n";
}

} // namespace fw
