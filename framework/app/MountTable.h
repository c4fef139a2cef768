#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw
{

// One line of /proc/self/mountinfo, with the octal escapes (\040 for a blank...) decoded.
struct MountEntry {
    int32_t mountId = 0;
    int32_t parentId = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
    std::string root;       // the part of the file system mounted here ("/" for all of it)
    std::string mountPoint; // absolute
    std::string options;    // per-mount options, comma separated
    std::string fsType;
    std::string source;
    std::string superOptions;

    bool hasOption(std::string_view option) const; // in options or superOptions
};

// The kernel's mount table as text, parsed with bounds: more than kMaxEntries lines or a text
// longer than kMaxTextBytes end the parse there and set `truncated`; a malformed line, or one
// longer than kMaxLineBytes, is skipped and counted, so one bad line never hides the others.
class MountTable
{
public:
    static constexpr size_t kMaxTextBytes = 16 * 1024 * 1024;
    static constexpr size_t kMaxLineBytes = 64 * 1024;
    static constexpr size_t kMaxEntries = 100000;

    static MountTable parse(std::string_view text);

    // Decodes the kernel's octal escapes (\ooo); anything else is kept as it stands.
    static std::string unescape(std::string_view field);
    // True when a comma-separated option list holds the option exactly ("ro", "upperdir=...").
    static bool listHasOption(std::string_view list, std::string_view option);

    const std::vector<MountEntry>& entries() const { return m_entries; }
    size_t malformedLines() const { return m_malformedLines; }
    bool truncated() const { return m_truncated; }

private:
    static bool parseLine(std::string_view line, MountEntry& out);

    std::vector<MountEntry> m_entries;
    size_t m_malformedLines = 0;
    bool m_truncated = false;
};

} // namespace fw
