#pragma once

#include "Fstab.h"
#include "MountTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw
{

// A mounted volume as the framework lists it. Everything here comes from the mount table (and,
// for the device flags, from sysfs when the table is read): none of it changes between two
// changes of the table.
struct VolumeEntry {
    std::string mountPoint;
    std::string name; // what a file manager shows: the label, else the mount point's last part
    std::string source;
    std::string fsType;
    uint32_t major = 0;
    uint32_t minor = 0;
    // statfs answers from what the kernel holds in memory, never waiting on a device or a
    // server: it may be asked on the caller's thread.
    bool answersFromMemory = false;
    bool blockDevice = false;    // the system lists a block device major:minor
    bool deviceReadOnly = false; // that block device is read-only (false without one)
};

// Chooses, from the kernel's mount table, the volumes a file manager would show. Volume 0 is
// always "/", named kRootVolumeName: file managers show the root by a fixed name, never by its
// label. The others, in mount order: a mount point directly under /mnt (/mnt/NAME), under
// /media (/media/NAME or /media/USER/NAME), under /run/media/USER (/run/media/USER/NAME) or
// anywhere in the home folder; mounts marked x-gvfs-show (in the table or in /etc/fstab); and
// block devices mounted where /etc/fstab lists them. Never a mount point with a path part that
// starts with ".", a pseudo file system, a squashfs or snap mount, a mount marked x-gvfs-hide,
// a mount hidden by a later mount on the same point, or a second mount of a file system
// already listed (binds).
class VolumeFilter
{
public:
    static constexpr const char* kRootVolumeName = "File System";

    using LabelLookup = std::function<std::string(const std::string& source)>;

    VolumeFilter(std::string homeFolder, Fstab fstab, LabelLookup labelOf = {});

    std::vector<VolumeEntry> select(const std::vector<MountEntry>& mounts) const;

    static bool isPseudoFileSystem(const std::string& fsType);
    // True for the file systems whose statfs never waits: disk file systems that keep their
    // counters in memory, memory file systems, and an overlay with an upper layer (its statfs
    // asks the upper layer, which must be a local file system: network file systems lack what
    // an upper layer needs). Everything else, a type we do not know included, may wait on a
    // device or a server: network and FUSE file systems, and FAT, exFAT and NTFS, which may
    // count free clusters on the medium.
    static bool answersFromMemory(const MountEntry& mount);

private:
    bool isShown(const MountEntry& mount) const;
    bool isInUserPlaces(const std::string& mountPoint) const;
    bool isMarked(const MountEntry& mount, std::string_view option) const;
    VolumeEntry makeEntry(const MountEntry& mount) const;

    std::string m_homeFolder;
    Fstab m_fstab;
    LabelLookup m_labelOf;
};

} // namespace fw
