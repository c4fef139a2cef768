/*
 * Parses an RTF byte stream in one forward pass into attributed text. RtfReader::read makes one
 * RtfParser per call, and run sends each byte to group, control or plain-character handling.
 * character() routes every UTF-16 unit produced by the current group's destination into the text,
 * the font table, the colour table or nowhere. Group state lives on a stack that is copied on each
 * '{' and popped on '}', so formatting reverts when a group ends. Text gathers in a pending run
 * that is appended to the result whenever the attributes in effect change, and any error discards
 * all text read so far.
 */
#include "RtfReader.h"

#include "CodePage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <optional>
#include <string>

namespace cocoa {

namespace {

// A 33rd letter or an 11th parameter digit fails with BadControlWord; ten digits still fit a long
// long before clamping.
constexpr size_t kMaxControlWordLetters = 32;
constexpr size_t kMaxParameterDigits = 10;
// Half-points: 24 is 12 points, as \fs24 gives.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 8000;
constexpr int kMaxUnicodeSkip = 16;

enum class Destination { Text, FontTable, ColorTable, Skip };

// Formatting in effect for one group. openGroup pushes a copy of the parent's state, so a nested
// group starts with it and loses its own changes when it closes.
struct GroupState {
    Destination destination = Destination::Text;
    int fontIndex = -1; // -1: the document's default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int colorIndex = 0;
    bool bold = false;
    bool italic = false;
    int unicodeSkip = 1;
};

struct ControlWord {
    std::string name;
    std::optional<int> parameter;
};

// Destinations whose content is no text of the document.
constexpr std::array<std::string_view, 24> kSkippedDestinations = {
    "info",      "stylesheet", "pict",    "header",    "headerl",         "headerr",
    "headerf",   "footer",     "footerl", "footerr",   "footerf",         "footnote",
    "object",    "listtable",  "fldinst", "filetbl",   "listoverridetable", "rsidtbl",
    "generator", "xmlnstbl",   "themedata", "revtbl",  "latentstyles",    "datastore",
};

// Keeps a parsed parameter in int range: 9999999999 becomes INT_MAX and -9999999999 becomes
// INT_MIN.
int clampToInt(long long value)
{
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The UTF-16 unit of \uN: N is 0..65535, or -32768..-1 for 32768..65535. Any other N names no
// unit and reads as U+FFFD (a parameter too large for an int is already clamped out of range).
char16_t unicodeUnit(int parameter)
{
    if (parameter < -32768 || parameter > 65535)
        return 0xFFFD;
    // Negative parameters wrap into the upper half: -4064 gives 61472 (-4064 + 65536).
    return char16_t(parameter < 0 ? parameter + 65536 : parameter);
}

// One document being read: position, group stack, tables, the text so far and a sticky error.
class RtfParser {
public:
    RtfParser(std::span<const uint8_t> data, const RtfLimits& limits)
        : m_data(data), m_limits(limits)
    {
    }

    RtfResult run();

private:
    bool atEnd() const { return m_pos >= m_data.size(); }
    uint8_t peek() const { return m_data[m_pos]; }
    // Assumes a non-empty stack: readHeader pushes the outer group before any other use, and the
    // loop stops once that group is popped.
    GroupState& state() { return m_stack.back(); }
    bool fail(RtfError error);

    bool readHeader();
    bool openGroup();
    bool closeGroup();
    bool readControl();
    std::optional<ControlWord> readControlWord();
    bool readHexByte();
    bool applyControlWord(const ControlWord& word);
    bool applyDestination(const ControlWord& word);
    void applyFormatting(const ControlWord& word);
    bool skipBinary(int count);

    void character(char16_t unit);
    void textUnit(char16_t unit);
    void fontTableUnit(char16_t unit);
    void colorTableUnit(char16_t unit);
    void storePendingFont();
    void invalidateAttributes() { m_attributesDirty = true; }
    TextAttributes currentAttributes() const;
    void flushPending();

    std::span<const uint8_t> m_data;
    const RtfLimits& m_limits;
    size_t m_pos = 0;
    RtfError m_error = RtfError::None;
    bool m_finished = false;
    std::vector<GroupState> m_stack;
    // Set by \*; the next control word turns the current group into Skip.
    bool m_nextGroupIgnorable = false;
    int m_skipUnits = 0;
    int m_codePage = CodePage::kWindowsLatin1;
    int m_defaultFont = -1;

    std::map<int, std::string> m_fonts;
    int m_pendingFontNumber = -1;
    std::u16string m_pendingFontName;
    std::vector<std::optional<RgbColor>> m_colors;
    std::optional<RgbColor> m_pendingColor;

    AttributedText m_text;
    std::u16string m_pendingText;
    TextAttributes m_pendingAttributes;
    // True when the group state may have changed since the pending run's attributes were last
    // checked.
    bool m_attributesDirty = true;
};

bool RtfParser::fail(RtfError error)
{
    // Keeps only the first error and returns false, so callers can write return fail(...).
    if (m_error == RtfError::None)
        m_error = error;
    return false;
}

RtfResult RtfParser::run()
{
    // Checked before anything else, so oversized input is refused without reading a byte.
    if (m_data.size() > m_limits.maxInputBytes) {
        return {{}, RtfError::TooLarge};
    }
    if (!readHeader())
        return {{}, m_error};
    // Runs until the outermost group closes; bytes after its '}' are never read.
    while (!m_finished) {
        if (atEnd()) {
            fail(RtfError::Truncated);
            break;
        }
        const uint8_t byte = peek();
        bool ok = true;
        if (byte == '{') {
            ok = openGroup();
        } else if (byte == '}') {
            ok = closeGroup();
        } else if (byte == '\\') {
            ok = readControl();
        } else {
            ++m_pos;
            // Raw CR, LF and NUL bytes carry no text. A line break comes only from \par, \line or
            // a backslash before CR or LF.
            if (byte != '\r' && byte != '\n' && byte != 0)
                character(CodePage::decode(m_codePage, byte));
        }
        if (!ok || m_error != RtfError::None)
            break;
    }
    // Any error drops the text gathered so far, and the result carries only the error.
    if (m_error != RtfError::None)
        return {{}, m_error};
    // The last run is appended here, because runs are otherwise appended only when the attributes
    // change.
    flushPending();
    return {std::move(m_text), RtfError::None};
}

bool RtfParser::readHeader()
{
    // Leading blanks are allowed before the header.
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n'))
        ++m_pos;
    constexpr std::string_view kMagic = "{\\rtf";
    if (m_data.size() - m_pos < kMagic.size() ||
        !std::equal(kMagic.begin(), kMagic.end(), m_data.begin() + long(m_pos)))
        return fail(RtfError::NotRtf);
    // The outer group is opened by hand here.
    ++m_pos; // the '{'; "\rtf" is read as an ordinary control word
    m_stack.push_back(GroupState{});
    return true;
}

bool RtfParser::openGroup()
{
    ++m_pos;
    // The stack already holds the outermost group. With a limit of 128, the outermost group plus
    // 127 nested ones are accepted, and the next '{' fails with TooDeep.
    if (int(m_stack.size()) >= m_limits.maxGroupDepth)
        return fail(RtfError::TooDeep);
    m_skipUnits = 0;
    m_stack.push_back(m_stack.back());
    return true;
}

bool RtfParser::closeGroup()
{
    ++m_pos;
    m_skipUnits = 0;
    m_nextGroupIgnorable = false;
    const Destination closing = state().destination;
    // Closing a font table group stores the entry still being read, such as one whose name had no
    // ';'.
    if (closing == Destination::FontTable)
        storePendingFont();
    m_stack.pop_back();
    // Popping the outermost group ends the document.
    if (m_stack.empty()) {
        m_finished = true;
        return true;
    }
    if (closing == Destination::FontTable && state().destination != Destination::FontTable)
        m_pendingFontNumber = -1;
    // The restored state may differ from the one in force, so the next text unit re-checks its
    // attributes.
    invalidateAttributes();
    return true;
}

bool RtfParser::readControl()
{
    ++m_pos; // backslash
    if (atEnd())
        return fail(RtfError::Truncated);
    const uint8_t next = peek();
    // Only an ASCII letter after the backslash starts a control word; anything else is a
    // one-character control symbol.
    const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
    if (letter) {
        std::optional<ControlWord> word = readControlWord();
        return word && applyControlWord(*word);
    }
    // Consumes the symbol character itself.
    ++m_pos;
    switch (next) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are literal text.
        character(next);
        return true;
    case '\'':
        return readHexByte();
    case '~':
        character(0x00A0);
        return true;
    case '_':
        character(0x2011);
        return true;
    case '*':
        // Marks the destination that follows as ignorable; applyDestination turns the group into
        // Skip on the next control word.
        m_nextGroupIgnorable = true;
        return true;
    case '\r':
    case '\n':
        character(u'\n');
        return true;
    default: // \- (optional hyphen), \| and the other symbols show nothing
        if (m_skipUnits > 0)
            --m_skipUnits;
        return true;
    }
}

std::optional<ControlWord> RtfParser::readControlWord()
{
    ControlWord word;
    while (!atEnd() && ((peek() >= 'a' && peek() <= 'z') || (peek() >= 'A' && peek() <= 'Z'))) {
        if (word.name.size() == kMaxControlWordLetters) {
            fail(RtfError::BadControlWord);
            return std::nullopt;
        }
        word.name.push_back(char(peek()));
        ++m_pos;
    }
    bool negative = false;
    // A '-' belongs to the parameter only when a digit follows it; otherwise it stays in the
    // stream and is read as text.
    if (m_pos + 1 < m_data.size() && peek() == '-' && m_data[m_pos + 1] >= '0' &&
        m_data[m_pos + 1] <= '9') {
        negative = true;
        ++m_pos;
    }
    long long value = 0;
    size_t digits = 0;
    while (!atEnd() && peek() >= '0' && peek() <= '9') {
        if (++digits > kMaxParameterDigits) {
            fail(RtfError::BadControlWord);
            return std::nullopt;
        }
        value = value * 10 + (peek() - '0');
        ++m_pos;
    }
    if (digits > 0)
        word.parameter = clampToInt(negative ? -value : value);
    // One space after a control word is its delimiter and is consumed; any further space is text.
    if (!atEnd() && peek() == ' ')
        ++m_pos;
    return word;
}

bool RtfParser::readHexByte()
{
    int value = 0;
    int digits = 0;
    // Reads at most two hex digits. It stops early at a non-hex byte, which is left for the main
    // loop, so \'4x gives byte 0x04 followed by the text x.
    for (; digits < 2; ++digits) {
        if (atEnd())
            return fail(RtfError::Truncated);
        const uint8_t c = peek();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
        ++m_pos;
    }
    if (digits > 0) // a malformed escape shows what it could read, and nothing for no digit
        character(CodePage::decode(m_codePage, uint8_t(value)));
    return true;
}

bool RtfParser::applyControlWord(const ControlWord& word)
{
    if (applyDestination(word))
        return true;
    const std::string& name = word.name;
    const int parameter = word.parameter.value_or(0);
    if (name == "u" && word.parameter) {
        character(unicodeUnit(*word.parameter));
        m_skipUnits = state().unicodeSkip;
        return true;
    }
    // Inside a fallback, a control word counts as one unit and is otherwise ignored.
    if (m_skipUnits > 0) {
        --m_skipUnits;
        return true;
    }
    if (name == "par")
        character(u'\n');
    else if (name == "line")
        character(0x2028);
    else if (name == "tab")
        character(u'\t');
    else if (name == "bin")
        return skipBinary(parameter);
    else if (name == "uc")
        state().unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
    else if (name == "ansi")
        m_codePage = CodePage::kWindowsLatin1;
    else if (name == "mac")
        m_codePage = CodePage::kMacRoman;
    else if (name == "ansicpg")
        m_codePage = parameter;
    else if (name == "deff")
        m_defaultFont = parameter;
    else
        applyFormatting(word);
    return true;
}

// Destinations change what the current group's text means; true when `word` named one.
bool RtfParser::applyDestination(const ControlWord& word)
{
    // After \*, whichever control word comes first, known or not, makes the group Skip. The flag
    // is cleared so that it affects only one destination.
    if (m_nextGroupIgnorable) {
        m_nextGroupIgnorable = false;
        state().destination = Destination::Skip;
        return true;
    }
    if (word.name == "fonttbl") {
        state().destination = Destination::FontTable;
        // A new font table starts with no entry in progress.
        m_pendingFontNumber = -1;
        m_pendingFontName.clear();
        return true;
    }
    if (word.name == "colortbl") {
        state().destination = Destination::ColorTable;
        m_pendingColor.reset();
        return true;
    }
    // Content of these destinations never reaches the text or the tables; "fldinst" is listed, so
    // a field's result text still shows.
    if (std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word.name) !=
        kSkippedDestinations.end()) {
        state().destination = Destination::Skip;
        return true;
    }
    return false;
}

void RtfParser::applyFormatting(const ControlWord& word)
{
    GroupState& s = state();
    const std::string& name = word.name;
    const int parameter = word.parameter.value_or(0);
    // In the font table only \f matters: it finishes the previous entry and begins a new one under
    // that number.
    if (s.destination == Destination::FontTable) {
        if (name == "f") {
            storePendingFont();
            m_pendingFontNumber = parameter;
        }
        return;
    }
    if (s.destination == Destination::ColorTable) {
        // Any control word inside the colour table starts an entry, so an entry with only \red is
        // kept with its other channels at 0.
        if (!m_pendingColor)
            m_pendingColor = RgbColor{};
        // Channels are clamped: \red300 gives 255 and \red-5 gives 0.
        const uint8_t channel = uint8_t(std::clamp(parameter, 0, 255));
        if (name == "red")
            m_pendingColor->red = channel;
        else if (name == "green")
            m_pendingColor->green = channel;
        else if (name == "blue")
            m_pendingColor->blue = channel;
        return;
    }
    if (name == "f")
        s.fontIndex = parameter;
    else if (name == "fs" && parameter > 0 && parameter <= kMaxHalfPoints)
        s.halfPoints = parameter;
    else if (name == "cf")
        s.colorIndex = parameter;
    else if (name == "b")
        s.bold = !word.parameter || parameter != 0;
    else if (name == "i")
        s.italic = !word.parameter || parameter != 0;
    else if (name == "plain")
        s = GroupState{s.destination, -1, kDefaultHalfPoints, 0, false, false, s.unicodeSkip};
    else
        return;
    invalidateAttributes();
}

bool RtfParser::skipBinary(int count)
{
    // A negative count skips nothing.
    if (count < 0)
        return true;
    // The subtraction cannot wrap, since m_pos never passes the data size; a count that runs past
    // the end is Truncated.
    if (m_data.size() - m_pos < size_t(count))
        return fail(RtfError::Truncated);
    m_pos += size_t(count);
    return true;
}

void RtfParser::character(char16_t unit)
{
    if (m_skipUnits > 0) {
        --m_skipUnits;
        return;
    }
    if (unit == 0) // \u0 or \'00: a NUL never reaches the text, as a raw zero byte does not
        return;
    switch (state().destination) {
    case Destination::Text:
        textUnit(unit);
        break;
    case Destination::FontTable:
        fontTableUnit(unit);
        break;
    case Destination::ColorTable:
        colorTableUnit(unit);
        break;
    case Destination::Skip:
        break;
    }
}

void RtfParser::textUnit(char16_t unit)
{
    // Attributes are recomputed only after a change was signalled; when they equal the pending
    // run's, text keeps joining that run.
    if (m_attributesDirty) {
        const TextAttributes attributes = currentAttributes();
        if (!(attributes == m_pendingAttributes)) {
            flushPending();
            m_pendingAttributes = attributes;
        }
        m_attributesDirty = false;
    }
    // The limit counts appended and pending units together: with a limit of 3, the fourth unit
    // fails with TooLong.
    if (m_text.text().size() + m_pendingText.size() >= m_limits.maxTextUnits) {
        fail(RtfError::TooLong);
        return;
    }
    m_pendingText.push_back(unit);
}

void RtfParser::fontTableUnit(char16_t unit)
{
    // A ';' ends an entry, and the name gathered so far is stored.
    if (unit == u';') {
        storePendingFont();
        return;
    }
    // Units before any \f are dropped, and a name keeps at most 256 units.
    if (m_pendingFontNumber >= 0 && m_pendingFontName.size() < 256)
        m_pendingFontName.push_back(unit);
}

void RtfParser::colorTableUnit(char16_t unit)
{
    // Only ';' matters here; colour values arrive as control words through applyFormatting.
    if (unit != u';')
        return;
    if (m_colors.size() >= m_limits.maxTableEntries) {
        fail(RtfError::TooManyEntries);
        return;
    }
    // An entry without channel words is stored empty so that it still takes up its index.
    // currentAttributes never uses index 0.
    m_colors.push_back(m_pendingColor);
    m_pendingColor.reset();
}

void RtfParser::storePendingFont()
{
    // With no number there is nothing to store, so a second ';' or a group end after storing does
    // nothing.
    if (m_pendingFontNumber < 0)
        return;
    std::string name;
    for (char16_t unit : m_pendingFontName) {
        // Font names are Latin text; UTF-8 of the BMP units is enough here.
        if (unit < 0x80) {
            name.push_back(char(unit));
        } else if (unit < 0x800) {
            // Two-byte form: unit 0xE9 gives 0xC3 0xA9.
            name.push_back(char(0xC0 | (unit >> 6)));
            name.push_back(char(0x80 | (unit & 0x3F)));
        } else {
            name.push_back(char(0xE0 | (unit >> 12)));
            name.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
            name.push_back(char(0x80 | (unit & 0x3F)));
        }
    }
    // Spaces at both ends of the name are trimmed.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    // Redefining a number already in the table is allowed; only a new number beyond the limit
    // fails.
    if (m_fonts.size() >= m_limits.maxTableEntries && !m_fonts.contains(m_pendingFontNumber)) {
        fail(RtfError::TooManyEntries);
    } else {
        m_fonts[m_pendingFontNumber] = name;
    }
    // The entry is cleared even when storing failed.
    m_pendingFontNumber = -1;
    m_pendingFontName.clear();
}

TextAttributes RtfParser::currentAttributes() const
{
    const GroupState& s = m_stack.back();
    TextAttributes attributes;
    // -1 falls back to \deff; a number absent from the table leaves fontName unset.
    const int fontIndex = s.fontIndex >= 0 ? s.fontIndex : m_defaultFont;
    if (auto font = m_fonts.find(fontIndex); font != m_fonts.end())
        attributes.fontName = font->second;
    // \fs25 gives 12.5 points.
    attributes.pointSize = s.halfPoints / 2.0;
    // Index 0 and indices beyond the table give no colour.
    if (s.colorIndex > 0 && size_t(s.colorIndex) < m_colors.size())
        attributes.color = m_colors[size_t(s.colorIndex)];
    attributes.bold = s.bold;
    attributes.italic = s.italic;
    return attributes;
}

void RtfParser::flushPending()
{
    m_text.append(m_pendingText, m_pendingAttributes);
    m_pendingText.clear();
}

} // namespace

// The limits are copied into the reader, and each parser refers to that copy for the length of one
// read.
RtfReader::RtfReader(const RtfLimits& limits) : m_limits(limits) {}

RtfResult RtfReader::read(std::span<const uint8_t> data) const
{
    // A fresh parser is made per call, so read keeps no state between documents.
    RtfParser parser(data, m_limits);
    return parser.run();
}

RtfResult RtfReader::read(std::string_view data) const
{
    // Reinterprets the characters as bytes without copying them.
    return read(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

const char* RtfReader::errorMessage(RtfError error)
{
    switch (error) {
    case RtfError::None:
        return "RTF: no error";
    case RtfError::TooLarge:
        return "RTF: the document is larger than the limit";
    case RtfError::NotRtf:
        return "RTF: the data does not start with {\\rtf";
    case RtfError::Truncated:
        return "RTF: the document ends inside a group";
    case RtfError::TooDeep:
        return "RTF: groups are nested too deeply";
    case RtfError::BadControlWord:
        return "RTF: a control word or its parameter is too long";
    case RtfError::TooManyEntries:
        return "RTF: the font or colour table is too long";
    case RtfError::TooLong:
        return "RTF: the text is longer than the limit";
    }
    return "RTF: unknown error";
}

} // namespace cocoa
