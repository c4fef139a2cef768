#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw
{

// The mount points of /etc/fstab whose file system lives on a block device: a "/dev/..." path
// or a UUID=, LABEL=, PARTUUID= or PARTLABEL= tag. Swap, entries without a mount point and
// entries of other sources (network shares, tmpfs...) are left out. Parsed with bounds; a
// malformed line is skipped.
class Fstab
{
public:
    static constexpr size_t kMaxTextBytes = 1024 * 1024;
    static constexpr size_t kMaxEntries = 10000;

    static Fstab parse(std::string_view text);
    static Fstab read(const std::string& path); // a missing or unreadable file gives no entries

    bool listsBlockDeviceAt(std::string_view mountPoint) const;
    const std::vector<std::string>& blockDeviceMountPoints() const { return m_mountPoints; }

private:
    std::vector<std::string> m_mountPoints;
};

} // namespace fw
