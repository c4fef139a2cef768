/*
 * Parses a member declaration of the form Name(parameters) As Type into its name, parameters and
 * result type. A private Cursor walks the text once, skipping spaces and tabs before each token;
 * parse drives it and parseParameter reads one parameter. Every failure returns an
 * InvalidDeclaration error quoting the text and the reason, and words are matched ignoring case.
 */
#include "Declaration.h"

#include <cctype>

namespace fw {

namespace {

bool isIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Byte by byte; the length check first also keeps the loop within b.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Reads a declaration left to right; every read checks what remains.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    bool take(char c)
    {
        skipBlanks();
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    std::string identifier()
    {
        skipBlanks();
        const std::size_t start = m_pos;
        // On failure the blanks stay consumed, and the empty result signals that no identifier
        // stands here.
        if (atEnd() || !isIdentifierStart(m_text[m_pos]))
            return {};
        while (!atEnd() && isIdentifierChar(m_text[m_pos]))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }
    // Takes the word only when it stands there (case ignored).
    bool takeWord(std::string_view word)
    {
        const std::size_t saved = m_pos;
        // The whole identifier must equal the word, so "asType" does not match "as"; on a miss the
        // position, blanks included, is restored.
        if (equalsIgnoringCase(identifier(), word))
            return true;
        m_pos = saved;
        return false;
    }
    std::size_t position() const { return m_pos; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

RuntimeError fail(std::string_view text, std::string_view why)
{
    return RuntimeError::make(RuntimeErrorCode::InvalidDeclaration,
                              "bad declaration \"" + std::string(text) + "\": " + std::string(why));
}

bool takeModifier(Cursor& cursor, Declaration::Parameter& parameter)
{
    static constexpr std::string_view kModifiers[] = {"ByVal", "Optional", "Assigns", "Extends", "ParamArray"};
    // ByRef is the only modifier recorded; the others are consumed and dropped.
    if (cursor.takeWord("ByRef")) {
        parameter.byRef = true;
        return true;
    }
    for (auto word : kModifiers) {
        if (cursor.takeWord(word))
            return true;
    }
    return false;
}

bool parseParameter(Cursor& cursor, Declaration::Parameter& parameter)
{
    int modifiers = 0;
    // At most three modifiers are read, so a fourth would be taken as the parameter name; e.g.
    // "Optional ByRef x As Integer" takes two modifiers, then the name x.
    while (modifiers < 3 && takeModifier(cursor, parameter))
        ++modifiers;
    parameter.name = cursor.identifier();
    if (parameter.name.empty())
        return false;
    // The array mark may follow the name, "x() As Integer", or the type, "x As Integer()"; either
    // sets isArray.
    if (cursor.take('(')) {
        if (!cursor.take(')'))
            return false;
        parameter.isArray = true;
    }
    if (!cursor.takeWord("as"))
        return false;
    parameter.type = cursor.identifier();
    if (parameter.type.empty())
        return false;
    if (cursor.take('(')) {
        if (!cursor.take(')'))
            return false;
        parameter.isArray = true;
    }
    return true;
}

} // namespace

bool Declaration::isIdentifier(std::string_view text)
{
    if (text.empty() || !isIdentifierStart(text.front()))
        return false;
    for (char c : text) {
        if (!isIdentifierChar(c))
            return false;
    }
    return true;
}

Result<Declaration> Declaration::parse(std::string_view text)
{
    if (text.empty())
        return fail(text, "empty");
    // The quoted text is cut to its first 64 characters so an oversized declaration does not bloat
    // the message.
    if (text.size() > kMaxLength)
        return fail(text.substr(0, 64), "longer than " + std::to_string(kMaxLength) + " characters");
    Declaration d;
    Cursor cursor(text);
    d.m_name = cursor.identifier();
    if (d.m_name.empty())
        return fail(text, "no name");
    // "Foo()" and "Foo" both have no parameters; only the former sets hasParameterList.
    if (cursor.take('(')) {
        d.m_hasParameterList = true;
        if (!cursor.take(')')) {
            do {
                // Checked before each parameter, so exactly kMaxParameters parse and one more
                // fails.
                if (d.m_parameters.size() >= kMaxParameters)
                    return fail(text, "too many parameters");
                Parameter p;
                if (!parseParameter(cursor, p))
                    return fail(text, "bad parameter");
                d.m_parameters.push_back(std::move(p));
            } while (cursor.take(','));
            if (!cursor.take(')'))
                return fail(text, "the parameter list is not closed");
        }
    }
    if (cursor.takeWord("as")) {
        d.m_resultType = cursor.identifier();
        if (d.m_resultType.empty())
            return fail(text, "no result type after \"as\"");
        // An empty "()" after the result type is taken; an unclosed one fails.
        if (cursor.take('(') && !cursor.take(')'))
            return fail(text, "bad array result type");
    }
    cursor.skipBlanks();
    // Anything left over, e.g. "Foo() As Integer x", fails, with a one-based position.
    if (!cursor.atEnd())
        return fail(text, "unexpected text at position " + std::to_string(cursor.position() + 1));
    return d;
}

} // namespace fw
