/*
 * Unit tests for MimeText's helpers: removing line breaks from header values, folding or encoding
 * a header field, and formatting address fields and envelope addresses. They also cover converting
 * line ends to CRLF, the 7-bit safety check, quoted-printable, and SMTP dot stuffing. Round trips
 * decode through MessageParts, so each encoder is checked against a reader that does not share its
 * code. The parameterized suites run one check over a table of cases, each named by the case's
 * name field.
 */
#include "MessageParts.h"
#include "MimeText.h"

#include <gtest/gtest.h>

using fw::MimeText;

namespace {

// Every line (CRLF excluded) of a block of text.
QList<QByteArray> linesOf(const QByteArray& text)
{
    // Splitting on LF and then dropping a trailing CR handles both LF and CRLF lines, and leaves
    // the line end out of each line.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

void expectLinesWithin(const QByteArray& text, qsizetype width)
{
    for (const QByteArray& line : linesOf(text))
        EXPECT_LE(line.size(), width) << line.constData();
}

QString headerValueRoundTrip(const QByteArray& field)
{
    // Appending an empty line gives parse the header/body separator it needs; without it the field
    // would be flagged malformed.
    const MessageParts parts = MessageParts::parse(field + "\r\n\r\n");
    EXPECT_FALSE(parts.malformed);
    EXPECT_EQ(parts.rawFields.size(), 1);
    return parts.rawFields.isEmpty() ? QString() : MessageParts::decodeHeaderValue(parts.rawFields[0].second);
}

TEST(MimeText, LineBreaksLeaveHeaderValues)
{
    // Every CR and LF is removed, not replaced by a blank, so the words on either side join.
    EXPECT_EQ(MimeText::withoutLineBreaks("Hello\r\nBcc: victim@example.invalid\n\r"),
              "HelloBcc: victim@example.invalid");
}

struct HeaderCase {
    const char* name;
    QByteArray value;
    bool plain; // goes as it is (maybe folded), else as encoded words
};

class MimeHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(MimeHeader, FoldsOrEncodesAndReadsBackTheSameText)
{
    const HeaderCase& c = GetParam();
    // For each case, the field ends in CRLF and every line fits within kFoldWidth. Encoded words
    // appear exactly when plain is false, and unfolding and decoding gives back the original text.
    const QByteArray field = MimeText::headerField("Subject", c.value);
    ASSERT_TRUE(field.endsWith("\r\n"));
    expectLinesWithin(field.chopped(2), MimeText::kFoldWidth);
    EXPECT_EQ(field.contains("=?UTF-8?B?"), !c.plain);
    EXPECT_EQ(headerValueRoundTrip(field.chopped(2)), QString::fromUtf8(c.value));
}

// The cases cover plain text that fits, plain text long enough to fold at blanks, and text that
// has to be encoded. The encoded cases are non-ASCII text, a 950-byte word with no blank to fold
// at, and control characters such as tab.
INSTANTIATE_TEST_SUITE_P(
    Values, MimeHeader,
    testing::Values(
        HeaderCase{"Short", "A Warning from Brenvik: Office", true},
        HeaderCase{"TrailingBlank", "A Warning from Brenvik: ", true},
        HeaderCase{"Empty", "", true},
        HeaderCase{"LongWords", QByteArray("word ").repeated(60).trimmed(), true},
        HeaderCase{"RunsOfBlanks", QByteArray("a  b   ").repeated(30), true},
        HeaderCase{"NonAscii", "Varning från Brenvik: Kontoret på övervåningen", false},
        HeaderCase{"LongNonAscii", QByteArray("åäö€😀").repeated(40), false},
        HeaderCase{"WordTooLongToFold", QByteArray(950, 'x'), false},
        HeaderCase{"ControlCharacter", "tab\tand\x01control", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MimeText, ShortPlainHeaderIsUntouched)
{
    // A trailing blank is kept when the field needs no folding.
    EXPECT_EQ(MimeText::headerField("Subject", "A Warning from Brenvik: "),
              "Subject: A Warning from Brenvik: \r\n");
}

struct AddressCase {
    const char* name;
    QByteArray mailbox;
    QByteArray field;    // the "To" field without its CRLF, unfolded
    QByteArray envelope; // what goes into RCPT TO:<...>
};

class MimeAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(MimeAddress, FieldAndEnvelope)
{
    const AddressCase& c = GetParam();
    QByteArray field = MimeText::addressField("To", {c.mailbox});
    ASSERT_TRUE(field.endsWith("\r\n"));
    field.chop(2);
    // Folds are removed before the comparison, so the expected field is the one-line form.
    EXPECT_EQ(field.replace("\r\n", ""), c.field);
    EXPECT_EQ(MimeText::envelopeAddress(c.mailbox), c.envelope);
}

// A display name with a comma or quotes goes inside quotes, with its inner quotes
// backslash-escaped. A non-ASCII name becomes an encoded word. In every case the envelope is the
// bare address, trimmed and without angle brackets.
INSTANTIATE_TEST_SUITE_P(
    Mailboxes, MimeAddress,
    testing::Values(
        AddressCase{"Bare", " user@example.invalid ", "To: user@example.invalid", "user@example.invalid"},
        AddressCase{"Angled", "<user@example.invalid>", "To: <user@example.invalid>", "user@example.invalid"},
        AddressCase{"Named", "Brenvik <noreply@brenvik.invalid>", "To: Brenvik <noreply@brenvik.invalid>",
                    "noreply@brenvik.invalid"},
        AddressCase{"NameNeedsQuotes", "Doe, \"J\" <j@example.invalid>",
                    "To: \"Doe, \\\"J\\\"\" <j@example.invalid>", "j@example.invalid"},
        AddressCase{"NonAsciiName", "Jöns <j@example.invalid>", "To: =?UTF-8?B?SsO2bnM=?= <j@example.invalid>",
                    "j@example.invalid"},
        AddressCase{"Empty", "", "To: ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MimeText, SeveralRecipientsMakeOneField)
{
    // Recipients are separated by commas, and each further one starts a folded line beginning with
    // a blank.
    EXPECT_EQ(MimeText::addressField("To", {"a@example.invalid", "B <b@example.invalid>"}),
              "To: a@example.invalid,\r\n B <b@example.invalid>\r\n");
}

TEST(MimeText, EveryLineEndBecomesCrlf)
{
    EXPECT_EQ(MimeText::crlfLines("Warning!\rline 2 \rline 3"), "Warning!\r\nline 2 \r\nline 3");
    // LF, CRLF and a lone CR each become one CRLF. So "\r\r" gives two line ends, and "\n\r" gives
    // two as well (an LF, then a lone CR).
    EXPECT_EQ(MimeText::crlfLines("a\nb\r\nc\r\rd\n\r"), "a\r\nb\r\nc\r\n\r\nd\r\n\r\n");
    EXPECT_EQ(MimeText::crlfLines(""), "");
}

TEST(MimeText, SevenBitSafety)
{
    EXPECT_TRUE(MimeText::isSevenBitSafe("plain\r\ntext"));
    EXPECT_TRUE(MimeText::isSevenBitSafe(QByteArray(998, 'x') + "\r\n" + QByteArray(998, 'y')));
    // A line may hold 998 bytes; 999 fails. An 8-bit byte, a NUL, or a CR without its LF also
    // fails.
    EXPECT_FALSE(MimeText::isSevenBitSafe(QByteArray(999, 'x')));
    EXPECT_FALSE(MimeText::isSevenBitSafe("caf\xc3\xa9"));
    EXPECT_FALSE(MimeText::isSevenBitSafe(QByteArray("nul\0here", 8)));
    EXPECT_FALSE(MimeText::isSevenBitSafe("lone\rreturn"));
}

TEST(MimeText, QuotedPrintable)
{
    // "=" itself is escaped as =3D, and bytes above ASCII become "=" plus two uppercase hex
    // digits.
    EXPECT_EQ(MimeText::quotedPrintable("caf\xc3\xa9 = 1"), "caf=C3=A9 =3D 1");
    // A blank that ends a line is escaped, a blank inside is not; line ends stay.
    EXPECT_EQ(MimeText::quotedPrintable("end \r\nnext\t\r\n"), "end=20\r\nnext=09\r\n");

    // The long text mixes multibyte characters, a line holding a lone dot, 300 equals signs that
    // each grow to 3 bytes, and a 200-byte run. This forces soft breaks, and every encoded line
    // must stay within 76 bytes and decode back exactly.
    QByteArray long_text = QByteArray("€ 10 = ten euro, ").repeated(20) + "\r\n.\r\n"
        + QByteArray(300, '=') + "\r\n" + QByteArray(200, 'x');
    const QByteArray encoded = MimeText::quotedPrintable(long_text);
    expectLinesWithin(encoded, 76);
    EXPECT_EQ(MessageParts::decodeQuotedPrintable(encoded), long_text);
}

TEST(MimeText, DotStuffing)
{
    // A line starting with "." gets one more dot. A body not ending in CRLF gets one, and then the
    // ".\r\n" terminator follows. An empty body is the terminator alone.
    EXPECT_EQ(MimeText::dotStuffed(".first\r\nmid.dle\r\n..two\r\n.\r\nlast"),
              "..first\r\nmid.dle\r\n...two\r\n..\r\nlast\r\n.\r\n");
    EXPECT_EQ(MimeText::dotStuffed("ends\r\n"), "ends\r\n.\r\n");
    EXPECT_EQ(MimeText::dotStuffed(""), ".\r\n");
}

} // namespace
