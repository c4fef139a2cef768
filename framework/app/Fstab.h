#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw
{

// The mount points of /etc/fstab with their options. An entry's file system lives on a block
// device when its source is a "/dev/..." path or a UUID=, LABEL=, PARTUUID= or PARTLABEL= tag.
// Swap and entries without an absolute mount point are left out. Parsed with bounds; a
// malformed line is skipped.
class Fstab
{
public:
    static constexpr size_t kMaxTextBytes = 1024 * 1024;
    static constexpr size_t kMaxEntries = 10000;

    struct Entry {
        std::string mountPoint;
        std::string options; // comma separated, as written
        bool blockDevice = false;
    };

    static Fstab parse(std::string_view text);
    static Fstab read(const std::string& path); // a missing or unreadable file gives no entries

    bool listsBlockDeviceAt(std::string_view mountPoint) const;
    // True when the entry of that mount point carries the option. Options such as x-gvfs-show
    // live only here: the kernel's mount table never holds the x- options.
    bool hasOptionAt(std::string_view mountPoint, std::string_view option) const;
    std::vector<std::string> blockDeviceMountPoints() const;

private:
    std::vector<Entry> m_entries;
};

} // namespace fw
