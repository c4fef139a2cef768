/*
 * Reads and writes the small part of a desktop entry file that login items need. parse splits the
 * text into lines and tracks whether the current group is [Desktop Entry]. It hands that group's
 * Key=Value lines to readLine. compose builds a new entry, putting the program through
 * quoteArgument and then escapeValue; unescapeValue reverses the latter step on reading.
 */
#include "DesktopEntry.h"

#include <algorithm>

namespace vendor
{

namespace
{

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Trailing \r is trimmed as well, so CRLF files read like LF ones. Because a non-blank
    // character exists, last is always found.
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool hasControlCharacter(std::string_view text)
{
    // Flags any byte below 0x20 and DEL. Bytes of 0x80 and above pass, so UTF-8 names are
    // accepted.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Reads one "Key=Value" line of the [Desktop Entry] group into the fields.
void readLine(std::string_view line, DesktopEntry::Fields& fields, bool& seenName, bool& seenExec)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    // Only the first Name and the first Exec count, while a later Hidden overrides an earlier one.
    if (key == "Name" && !seenName) {
        fields.name = DesktopEntry::unescapeValue(value);
        seenName = true;
    } else if (key == "Exec" && !seenExec) {
        fields.exec = DesktopEntry::unescapeValue(value);
        seenExec = true;
    } else if (key == "Hidden") {
        // Only the exact value "true" hides an entry; "True" or "1" do not.
        fields.hidden = value == "true";
    }
}

} // namespace

DesktopEntry::Fields DesktopEntry::parse(std::string_view text)
{
    Fields fields;
    bool inMainGroup = false;
    bool seenName = false;
    bool seenExec = false;
    // Any text beyond kMaxBytes is ignored.
    text = text.substr(0, kMaxBytes);
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        // Any other group header ends the main group, so keys under a later group such as [Desktop
        // Action x] are not read.
        if (line.front() == '[')
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup)
            readLine(line, fields, seenName, seenExec);
    }
    return fields;
}

std::string DesktopEntry::unescapeValue(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept as it stands.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        // An unknown escape keeps both characters, e.g. \; stays \;.
        default: text += '\\'; text += value[i]; break;
        }
    }
    return text;
}

std::string DesktopEntry::escapeValue(std::string_view text)
{
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        // Only a leading space needs \s; inner spaces stay literal, e.g. " a b" becomes "\sa b".
        case ' ': value += i == 0 ? "\\s" : " "; break;
        default: value += text[i]; break;
        }
    }
    return value;
}

std::string DesktopEntry::quoteArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        // Each % is doubled, e.g. 100% becomes 100%%.
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

std::string DesktopEntry::compose(std::string_view name, std::string_view program)
{
    // An empty name or program also yields an empty result, which callers take as refusal.
    if (name.empty() || program.empty() || hasControlCharacter(name) || hasControlCharacter(program))
        return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + escapeValue(name) + "\n"
           "Exec=" + escapeValue(quoteArgument(program)) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

} // namespace vendor
