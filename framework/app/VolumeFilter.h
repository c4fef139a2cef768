#pragma once

#include "Fstab.h"
#include "MountTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw
{

// A mounted volume as the framework lists it.
struct VolumeEntry {
    std::string mountPoint;
    std::string name; // what a file manager shows: the label, else the mount point's last part
    std::string source;
    std::string fsType;
    uint32_t major = 0;
    uint32_t minor = 0;
};

// Chooses, from the kernel's mount table, the volumes a file manager would show. Volume 0 is
// always "/", named kRootVolumeName: file managers show the root by a fixed name, never by its
// label. The others, in mount order: mounts under /media, /run/media, /mnt or the home folder,
// mounts marked x-gvfs-show, and block devices mounted where /etc/fstab lists them. Never a
// pseudo file system, a squashfs or snap mount, a mount marked x-gvfs-hide, a mount hidden by
// a later mount on the same point, or a second mount of a file system already listed (binds).
class VolumeFilter
{
public:
    static constexpr const char* kRootVolumeName = "File System";

    using LabelLookup = std::function<std::string(const std::string& source)>;

    VolumeFilter(std::string homeFolder, Fstab fstab, LabelLookup labelOf = {});

    std::vector<VolumeEntry> select(const std::vector<MountEntry>& mounts) const;

    static bool isPseudoFileSystem(const std::string& fsType);

private:
    bool isShown(const MountEntry& mount) const;
    bool isUnderUserFolders(const std::string& mountPoint) const;
    VolumeEntry makeEntry(const MountEntry& mount) const;

    std::string m_homeFolder;
    Fstab m_fstab;
    LabelLookup m_labelOf;
};

} // namespace fw
