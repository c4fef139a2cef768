/*
 * Turns fstab text into entries that hold a mount point, its options and whether the source names
 * a block device. parse bounds both the text it reads and the number of entries it keeps, and read
 * feeds it a capped file. Each query scans all entries.
 */
#include "Fstab.h"

#include "MountTable.h"
#include "TextFile.h"

#include <algorithm>
#include <array>

namespace fw
{

namespace
{

// Runs of spaces and tabs separate fields; leading, trailing or repeated blanks never produce
// empty fields.
std::vector<std::string_view> splitBlanks(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool namesBlockDevice(std::string_view device)
{
    static constexpr std::array<std::string_view, 5> prefixes = {
        "/dev/", "UUID=", "LABEL=", "PARTUUID=", "PARTLABEL="};
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return device.starts_with(p); });
}

} // namespace

Fstab Fstab::parse(std::string_view text)
{
    Fstab fstab;
    // Text past kMaxTextBytes is ignored; only kept entries count toward kMaxEntries, so skipped
    // lines never stop the loop early.
    text = text.substr(0, std::min(text.size(), kMaxTextBytes));
    size_t start = 0;
    while (start < text.size() && fstab.m_entries.size() < kMaxEntries) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string_view> fields = splitBlanks(line);
        // A line is a comment only when its first field starts with "#"; blank lines have no
        // fields and are skipped here.
        if (fields.size() < 3 || fields[0].starts_with('#'))
            continue;
        // Trailing slashes are dropped so lookups match: "/mnt/data/" becomes "/mnt/data", while
        // "/" stays "/".
        std::string mountPoint = MountTable::unescape(fields[1]);
        while (mountPoint.size() > 1 && mountPoint.back() == '/')
            mountPoint.pop_back();
        // A relative or "none" mount point, or the swap type, leaves the line out.
        if (mountPoint.empty() || mountPoint.front() != '/' || fields[2] == "swap")
            continue;
        fstab.m_entries.push_back({std::move(mountPoint),
                                   fields.size() > 3 ? std::string(fields[3]) : std::string(),
                                   namesBlockDevice(fields[0])});
    }
    return fstab;
}

Fstab Fstab::read(const std::string& path)
{
    std::optional<std::string> text = readTextFile(path, kMaxTextBytes);
    return text ? parse(*text) : Fstab();
}

bool Fstab::listsBlockDeviceAt(std::string_view mountPoint) const
{
    // Duplicate mount points are allowed; any matching entry with a block device is enough.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.mountPoint == mountPoint && e.blockDevice; });
}

bool Fstab::hasOptionAt(std::string_view mountPoint, std::string_view option) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.mountPoint == mountPoint && MountTable::listHasOption(e.options, option);
    });
}

std::vector<std::string> Fstab::blockDeviceMountPoints() const
{
    std::vector<std::string> points;
    for (const Entry& entry : m_entries) {
        if (entry.blockDevice)
            points.push_back(entry.mountPoint);
    }
    return points;
}

} // namespace fw
