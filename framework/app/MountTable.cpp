/*
 * Parses the text of /proc/self/mountinfo. parse cuts it into lines under the byte and entry
 * bounds, and parseLine splits each line at blanks, finds the "-" separator and fills a
 * MountEntry, with unescape decoding the path-like fields. Option lists stay raw and are matched
 * whole by listHasOption.
 */
#include "MountTable.h"

#include <charconv>

namespace fw
{

namespace
{

// Splits at single blanks; the kernel never writes two in a row.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    // The <= yields a final empty field after a trailing blank: "a b " gives "a", "b", "".
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

template <class T> bool parseNumber(std::string_view text, T& out)
{
    if (text.empty())
        return false;
    // from_chars must consume the whole text: "12x" stops at x and fails, and an out-of-range
    // value fails too.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseDevice(std::string_view text, uint32_t& major, uint32_t& minor)
{
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    return parseNumber(text.substr(0, colon), major) && parseNumber(text.substr(colon + 1), minor);
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

} // namespace

bool MountTable::listHasOption(std::string_view list, std::string_view option)
{
    size_t start = 0;
    // Items are compared whole, so "ro" matches "rw,ro" but not "rox" or "ro=1".
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (list.substr(start, end - start) == option)
            return true;
        start = end + 1;
    }
    return false;
}

bool MountEntry::hasOption(std::string_view option) const
{
    return MountTable::listHasOption(options, option) ||
           MountTable::listHasOption(superOptions, option);
}

std::string MountTable::unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // The i + 3 < size test requires all three digits to be present. For example, "\040" gives
        // 0*64 + 4*8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            // Three octal digits reach 511, so values above 255, such as \777, stay as literal
            // text.
            if (value <= 0xFF) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

bool MountTable::parseLine(std::string_view line, MountEntry& out)
{
    const std::vector<std::string_view> fields = splitFields(line);
    // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
    if (fields.size() < 10)
        return false;
    // Optional fields start at index 6, so the search for "-" begins there.
    size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    // Fstype, source and super options must follow the separator. A missing "-" leaves separator
    // at the end and fails here.
    if (separator + 3 >= fields.size())
        return false;
    if (!parseNumber(fields[0], out.mountId) || !parseNumber(fields[1], out.parentId) ||
        !parseDevice(fields[2], out.major, out.minor))
        return false;
    out.root = unescape(fields[3]);
    out.mountPoint = unescape(fields[4]);
    if (out.mountPoint.empty() || out.mountPoint.front() != '/')
        return false;
    out.options = std::string(fields[5]);
    out.fsType = unescape(fields[separator + 1]);
    out.source = unescape(fields[separator + 2]);
    out.superOptions = std::string(fields[separator + 3]);
    return true;
}

MountTable MountTable::parse(std::string_view text)
{
    MountTable table;
    // After this cut the last line may be partial; it then counts as malformed unless it still
    // fits the format.
    if (text.size() > kMaxTextBytes) {
        text = text.substr(0, kMaxTextBytes);
        table.m_truncated = true;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        if (line.size() > kMaxLineBytes) {
            ++table.m_malformedLines;
            continue;
        }
        // Checked only when another usable line waits, so a table of exactly kMaxEntries entries
        // is not marked truncated.
        if (table.m_entries.size() == kMaxEntries) {
            table.m_truncated = true;
            break;
        }
        MountEntry entry;
        if (parseLine(line, entry))
            table.m_entries.push_back(std::move(entry));
        else
            ++table.m_malformedLines;
    }
    return table;
}

} // namespace fw
