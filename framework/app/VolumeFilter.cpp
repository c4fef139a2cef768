/*
 * Picks the volumes to list from a parsed mount table. select first keeps only the last mount on
 * each mount point and puts the root at index 0. It then walks the rest in mount order, filtering
 * each through isShown and dropping any whose device major:minor is already listed; makeEntry
 * names each mount that is kept. The path helpers compare raw strings and normalise nothing except
 * the home folder's trailing slashes.
 */
#include "VolumeFilter.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace fw
{

namespace
{

bool isStrictlyUnder(std::string_view path, std::string_view folder)
{
    // True only for a child path: "/mnt/a" is under "/mnt", but "/mnt", "/mnt/" and "/mntx/a" are
    // not.
    return path.size() > folder.size() + 1 && path.starts_with(folder) &&
           path[folder.size()] == '/';
}

bool isSnapOrSquashfs(const MountEntry& mount)
{
    // Matched by file system type, or by a mount point below /snap or /var/lib/snapd.
    return mount.fsType == "squashfs" || mount.fsType == "fuse.squashfuse" ||
           mount.fsType == "fuse.snapfuse" || isStrictlyUnder(mount.mountPoint, "/snap") ||
           isStrictlyUnder(mount.mountPoint, "/var/lib/snapd");
}

// The parts of an absolute path below `folder`, or -1 when the path does not lie below it.
int partsBelow(std::string_view path, std::string_view folder)
{
    if (!isStrictlyUnder(path, folder))
        return -1;
    const std::string_view rest = path.substr(folder.size() + 1);
    // Counts the remaining slashes plus one: "/media/u/disk" below "/media" leaves "u/disk", which
    // gives 2.
    return static_cast<int>(std::count(rest.begin(), rest.end(), '/')) + 1;
}

bool hasHiddenPart(std::string_view path)
{
    // Any path part that begins with a dot hides the mount, as in "/home/u/.cache/x".
    return path.find("/.") != std::string_view::npos;
}

bool superOptionStartsWith(const MountEntry& mount, std::string_view prefix)
{
    const std::string_view list = mount.superOptions;
    size_t start = 0;
    // Tests the prefix at the start of each comma-separated option: "lowerdir=a,upperdir=b"
    // matches "upperdir=" at its second item.
    while (start < list.size()) {
        if (list.substr(start).starts_with(prefix))
            return true;
        const size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return false;
}

std::string lastPathPart(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // "/mnt/usb" gives "usb"; a path without a slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entries still visible: a later mount on the same point hides the earlier ones.
std::vector<const MountEntry*> visibleMounts(const std::vector<MountEntry>& mounts)
{
    std::vector<const MountEntry*> visible;
    std::unordered_set<std::string_view> seen;
    // Walking from the end lets the last mount on each point win, and the reverse then restores
    // mount order. The views in seen point into mounts, which outlives seen.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
        if (seen.insert(it->mountPoint).second)
            visible.push_back(&*it);
    }
    std::reverse(visible.begin(), visible.end());
    return visible;
}

} // namespace

VolumeFilter::VolumeFilter(std::string homeFolder, Fstab fstab, LabelLookup labelOf)
    : m_homeFolder(std::move(homeFolder)), m_fstab(std::move(fstab)), m_labelOf(std::move(labelOf))
{
    // Trailing slashes are dropped, but "/" stays "/": "/home/u//" becomes "/home/u".
    while (m_homeFolder.size() > 1 && m_homeFolder.back() == '/')
        m_homeFolder.pop_back();
}

bool VolumeFilter::isPseudoFileSystem(const std::string& fsType)
{
    static const std::unordered_set<std::string_view> pseudo = {"proc",
                                                                "sysfs",
                                                                "devtmpfs",
                                                                "devpts",
                                                                "cgroup",
                                                                "cgroup2",
                                                                "securityfs",
                                                                "debugfs",
                                                                "tracefs",
                                                                "configfs",
                                                                "fusectl",
                                                                "mqueue",
                                                                "hugetlbfs",
                                                                "pstore",
                                                                "bpf",
                                                                "autofs",
                                                                "binfmt_misc",
                                                                "efivarfs",
                                                                "rpc_pipefs",
                                                                "nsfs",
                                                                "selinuxfs",
                                                                "nfsd",
                                                                "fuse.gvfsd-fuse",
                                                                "fuse.gvfs-fuse-daemon",
                                                                "fuse.portal"};
    // Matches the exact type string; an unknown type is not pseudo.
    return pseudo.contains(fsType);
}

bool VolumeFilter::answersFromMemory(const MountEntry& mount)
{
    static const std::unordered_set<std::string_view> fromMemory = {
        "ext2", "ext3",     "ext4",   "xfs",      "btrfs", "f2fs",
        "jfs",  "reiserfs", "nilfs2", "bcachefs", "tmpfs", "ramfs"};
    // An overlay counts only with an upperdir= super option; without one it is not counted.
    if (mount.fsType == "overlay")
        return superOptionStartsWith(mount, "upperdir=");
    return fromMemory.contains(mount.fsType);
}

// Where file managers and the system's automounter put volumes for the user.
bool VolumeFilter::isInUserPlaces(const std::string& mountPoint) const
{
    const int underMedia = partsBelow(mountPoint, "/media");
    // /mnt takes one part, /media one or two, and /run/media exactly two: "/run/media/u/disk"
    // qualifies, but "/run/media/u" does not.
    if (partsBelow(mountPoint, "/mnt") == 1 || underMedia == 1 || underMedia == 2 ||
        partsBelow(mountPoint, "/run/media") == 2)
        return true;
    // A home folder of "/" or an empty one would put every absolute mount point under it, so it is
    // not used.
    return m_homeFolder.size() > 1 && isStrictlyUnder(mountPoint, m_homeFolder);
}

bool VolumeFilter::isMarked(const MountEntry& mount, std::string_view option) const
{
    // The option counts if the mount's own options carry it or if /etc/fstab sets it for the same
    // mount point.
    return mount.hasOption(option) || m_fstab.hasOptionAt(mount.mountPoint, option);
}

bool VolumeFilter::isShown(const MountEntry& mount) const
{
    // The hiding rules come first, so neither x-gvfs-show nor a user place can bring back a mount
    // that is also hidden.
    if (hasHiddenPart(mount.mountPoint) || isMarked(mount, "x-gvfs-hide") ||
        isPseudoFileSystem(mount.fsType) || isSnapOrSquashfs(mount))
        return false;
    if (isInUserPlaces(mount.mountPoint) || isMarked(mount, "x-gvfs-show"))
        return true;
    // Otherwise a mount is shown only if its source starts with /dev/ and its mount point passes
    // m_fstab.listsBlockDeviceAt.
    return mount.source.starts_with("/dev/") && m_fstab.listsBlockDeviceAt(mount.mountPoint);
}

VolumeEntry VolumeFilter::makeEntry(const MountEntry& mount) const
{
    VolumeEntry entry{mount.mountPoint, {}, mount.source, mount.fsType, mount.major, mount.minor};
    entry.answersFromMemory = answersFromMemory(mount);
    if (mount.mountPoint == "/") {
        entry.name = kRootVolumeName;
        return entry;
    }
    // The label lookup is keyed by the source; with no lookup, or an empty label, the name falls
    // back to the mount point's last part.
    if (m_labelOf)
        entry.name = m_labelOf(mount.source);
    if (entry.name.empty())
        entry.name = lastPathPart(mount.mountPoint);
    return entry;
}

std::vector<VolumeEntry> VolumeFilter::select(const std::vector<MountEntry>& mounts) const
{
    const std::vector<const MountEntry*> visible = visibleMounts(mounts);
    std::vector<VolumeEntry> volumes;
    auto root = std::find_if(visible.begin(), visible.end(),
                             [](const MountEntry* m) { return m->mountPoint == "/"; });
    // With no visible "/" mount, a placeholder root with device 0:0 and no source or type is
    // listed instead.
    volumes.push_back(root != visible.end() ? makeEntry(**root)
                                            : VolumeEntry{"/", kRootVolumeName, {}, {}, 0, 0});
    for (const MountEntry* mount : visible) {
        if (mount->mountPoint == "/" || !isShown(*mount))
            continue;
        // The root is already in volumes, so a bind of the root's file system is dropped too; for
        // each device, the first mount wins.
        bool listed = std::any_of(volumes.begin(), volumes.end(), [&](const VolumeEntry& v) {
            return v.major == mount->major && v.minor == mount->minor;
        });
        if (!listed)
            volumes.push_back(makeEntry(*mount));
    }
    return volumes;
}

} // namespace fw
