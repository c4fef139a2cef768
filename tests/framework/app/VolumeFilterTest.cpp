/*
 * Checks how VolumeFilter picks, from mountinfo entries, the volumes a user would see. The root
 * comes first, then mounts chosen by where they sit, by show and hide options in the mount table
 * or fstab, and by fstab block devices. Hidden path parts and pseudo, loop-image and helper file
 * systems are skipped. It also checks naming by label or last path part, listing each file system
 * once, and which types may be asked on the caller's thread. The fixture's home is /home/ann, and
 * its label lookup knows only /dev/sdc1.
 */
#include "VolumeFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The root line every case starts from: "/" on 8:1.
const std::string kRoot = "20 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";

// Reduces the selected volumes to their mount points in order, so whole lists can be compared in
// one check.
std::vector<std::string> mountPointsOf(const std::vector<fw::VolumeEntry>& volumes)
{
    std::vector<std::string> points;
    for (const auto& v : volumes)
        points.push_back(v.mountPoint);
    return points;
}

class VolumeFilterTest : public ::testing::Test
{
protected:
    // The filter takes the home folder, the parsed fstab and a label lookup that returns an empty
    // string for a source without a label.
    fw::VolumeFilter filter{"/home/ann",
                            fw::Fstab::parse("UUID=5 /data ext4 defaults 0 2\n"
                                             "//server/share /srv/share cifs x-gvfs-show 0 0\n"
                                             "//server/dot /srv/.dot cifs x-gvfs-show 0 0\n"
                                             "/dev/sdb3 /media/ann/Hidden ext4 x-gvfs-hide 0 0\n"),
                            [](const std::string& source) {
                                return source == "/dev/sdc1" ? std::string("Photos")
                                                             : std::string();
                            }};

    // Each call puts the root line in front, so / comes first and a shown case yields exactly two
    // volumes.
    std::vector<fw::VolumeEntry> select(const std::string& lines)
    {
        return filter.select(fw::MountTable::parse(kRoot + lines).entries());
    }
};

} // namespace

TEST_F(VolumeFilterTest, ShowsWhatAFileManagerShows)
{
    // The cases pair each rule with its edge: /media/ann/Backup shows but /media/ann/Backup/inner
    // does not, /run/media needs a user part before the volume, the home folder itself and
    // /home/annika are left out, and a part starting with a dot hides a mount even when
    // x-gvfs-show is given.
    const struct {
        const char* name;
        const char* line; // one mountinfo line after the root
        bool shown;
    } cases[] = {
        {"disk directly under /mnt", "30 20 8:17 / /mnt/disk rw - ext4 /dev/sdb1 rw", true},
        {"sandbox nested deep under /mnt",
         "30 20 0:26 / /mnt/sandboxing/tools/v1/python ro - tmpfs tools ro,size=4k", false},
        {"two parts under /mnt", "30 20 8:17 / /mnt/disk/part rw - ext4 /dev/sdb1 rw", false},
        {"/mnt itself", "30 20 8:17 / /mnt rw - ext4 /dev/sdb1 rw", false},
        {"directly under /media", "30 20 0:40 / /media/Stick rw - vfat /dev/sdd1 rw", true},
        {"tmpfs under /media/USER", "30 20 0:40 / /media/ann/Backup rw - tmpfs tmpfs rw", true},
        {"three parts under /media", "30 20 0:40 / /media/ann/Backup/inner rw - tmpfs tmpfs rw",
         false},
        {"/media itself", "30 20 0:40 / /media rw - tmpfs tmpfs rw", false},
        {"usb stick under /run/media/USER",
         "30 20 8:33 / /run/media/ann/STICK rw - vfat /dev/sdc2 rw", true},
        {"/run/media/USER itself", "30 20 0:40 / /run/media/ann rw - tmpfs tmpfs rw", false},
        {"directly under /run/media", "30 20 0:40 / /run/media/STICK rw - tmpfs tmpfs rw", false},
        {"three parts under /run/media",
         "30 20 8:33 / /run/media/ann/STICK/x rw - vfat /dev/sdc2 rw", false},
        {"fuse share under home", "30 20 0:41 / /home/ann/remote rw - fuse.sshfs host:/ rw", true},
        {"deep in the home folder", "30 20 0:41 / /home/ann/work/net/share rw - nfs4 srv:/ rw",
         true},
        {"home folder itself", "30 20 8:18 / /home/ann rw - ext4 /dev/sdb2 rw", false},
        {"another user's home", "30 20 8:18 / /home/annika/x rw - ext4 /dev/sdb2 rw", false},
        {"hidden folder in home",
         "30 20 0:47 / /home/ann/.local/share/containers/x/merged rw - overlay overlay rw", false},
        {"hidden mount under /media", "30 20 0:40 / /media/.hidden rw - tmpfs tmpfs rw", false},
        {"hidden part under /mnt", "30 20 8:17 / /mnt/.snapshots rw - btrfs /dev/sdb1 rw", false},
        {"x-gvfs-show in the table", "30 20 8:19 / /srv/shared rw,x-gvfs-show - ext4 /dev/sdb3 rw",
         true},
        {"x-gvfs-show in fstab", "30 20 0:48 / /srv/share rw - cifs //server/share rw", true},
        {"x-gvfs-show on a hidden part", "30 20 0:48 / /srv/.dot rw - cifs //server/dot rw", false},
        {"x-gvfs-hide in the table",
         "30 20 8:19 / /media/ann/Other rw - ext4 /dev/sdb3 rw,x-gvfs-hide", false},
        {"x-gvfs-hide in fstab", "30 20 8:19 / /media/ann/Hidden rw - ext4 /dev/sdb3 rw", false},
        {"fstab block device", "30 20 8:20 / /data rw - ext4 /dev/sdb4 rw", true},
        {"fstab point, not a block device", "30 20 0:42 / /data rw - tmpfs tmpfs rw", false},
        {"block device not in fstab", "30 20 8:21 / /var/lib/x rw - ext4 /dev/sdb5 rw", false},
        {"snap loop mount", "30 20 7:1 / /snap/core/123 ro - squashfs /dev/loop1 ro", false},
        {"squashfs under /media", "30 20 7:2 / /media/ann/img ro - squashfs /dev/loop2 ro", false},
        {"snapfuse under home", "30 20 0:43 / /home/ann/snap/x ro - fuse.snapfuse snapfuse ro",
         false},
        {"proc under /mnt", "30 20 0:44 / /mnt/proc rw - proc proc rw", false},
        {"gvfs fuse under home", "30 20 0:45 / /home/ann/gvfs rw - fuse.gvfsd-fuse gvfsd rw",
         false},
        {"system tmpfs", "30 20 0:46 / /run/user/1000 rw - tmpfs tmpfs rw", false},
    };
    // Per case the root stays first and the extra mount is listed only when shown is true; e.g.
    // /data shows as the fstab block device 8:20, while the same point on tmpfs 0:42 does not, nor
    // does an ext4 disk at /var/lib/x that fstab lacks.
    for (const auto& c : cases) {
        const auto volumes = select(std::string(c.line) + "\n");
        ASSERT_GE(volumes.size(), 1u) << c.name;
        EXPECT_EQ(volumes[0].mountPoint, "/") << c.name;
        EXPECT_EQ(volumes.size(), c.shown ? 2u : 1u) << c.name;
    }
}

// Whether a volume may be asked on the caller's thread, from its type in the mount table.
TEST_F(VolumeFilterTest, OnlyFileSystemsThatAnswerFromMemoryAreAskedDirectly)
{
    // fromMemory: whether answersFromMemory holds, meaning the volume may be asked on the caller's
    // thread.
    const struct {
        const char* fsType;
        const char* superOptions;
        bool fromMemory;
    } cases[] = {
        {"ext4", "rw", true},
        {"ext2", "rw", true},
        {"xfs", "rw", true},
        {"btrfs", "rw,subvol=/home", true},
        {"f2fs", "rw", true},
        {"tmpfs", "rw,size=1024k", true},
        {"ramfs", "rw", true},
        {"overlay", "rw,lowerdir=/l,upperdir=/u,workdir=/w", true},
        {"overlay", "ro,lowerdir=/l1:/l2", false}, // no upper layer: a lower one may be remote
        {"nfs4", "rw,vers=4.2", false},
        {"cifs", "rw", false},
        {"fuse.sshfs", "rw", false},
        {"fuseblk", "rw", false},
        {"vfat", "rw", false},
        {"exfat", "rw", false},
        {"ntfs3", "rw", false},
        {"zfs", "rw", false}, // a type we do not know
        {"", "rw", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fsType) + " " + c.superOptions);
        // The text gets "?" when the type is empty, so the line keeps all its fields; the parsed
        // entry's fsType is then set to the case's own value, empty included.
        const std::string line = std::string("30 20 0:40 / /media/ann/V rw - ") +
                                 (*c.fsType ? c.fsType : "?") + " src " + c.superOptions + "\n";
        // at() throws if the line did not parse, failing the test instead of reading past the end.
        fw::MountEntry mount = fw::MountTable::parse(line).entries().at(0);
        mount.fsType = c.fsType;
        EXPECT_EQ(fw::VolumeFilter::answersFromMemory(mount), c.fromMemory);
        // Selecting only this mount still gives two volumes, because select puts a root volume
        // first even when the table has none.
        const auto volumes = filter.select({mount});
        ASSERT_EQ(volumes.size(), 2u);
        EXPECT_EQ(volumes[1].answersFromMemory, c.fromMemory);
    }
}

TEST_F(VolumeFilterTest, NamesVolumesByLabelElseByMountPoint)
{
    // The first mount has no label, so it is named by its last path part with \040 decoded to a
    // space; the second, /dev/sdc1, is named Photos by the lookup instead of sdc1.
    const auto volumes = select("30 20 0:40 / /media/ann/My\\040Disk rw - tmpfs tmpfs rw\n"
                                "31 20 8:33 / /media/ann/sdc1 rw - vfat /dev/sdc1 rw\n");
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].name, fw::VolumeFilter::kRootVolumeName);
    EXPECT_EQ(volumes[1].name, "My Disk");
    EXPECT_EQ(volumes[1].mountPoint, "/media/ann/My Disk");
    EXPECT_EQ(volumes[2].name, "Photos");
}

TEST_F(VolumeFilterTest, ListsEachFileSystemOnceAndOnlyVisibleMounts)
{
    // Both binds share a device number with a volume already listed, so they are dropped. The two
    // tmpfs mounts on /media/ann/Stack have different devices, and only the later one, 0:41, is
    // kept because it covers the earlier.
    const auto volumes =
        select("30 20 8:17 / /media/ann/Disk rw - ext4 /dev/sdb1 rw\n"
               "31 20 8:17 /sub /mnt/bound rw - ext4 /dev/sdb1 rw\n"    // bind of a listed disk
               "32 20 8:1 /home /mnt/rootbind rw - ext4 /dev/sda1 rw\n" // bind of the root
               "33 20 0:40 / /media/ann/Stack rw - tmpfs tmpfs rw\n"
               "34 20 0:41 / /media/ann/Stack rw - tmpfs tmpfs rw\n" // hides the one before
               "35 20 0:42 / /mnt/other rw - tmpfs tmpfs rw\n");
    const std::vector<std::string> expected = {"/", "/media/ann/Disk", "/media/ann/Stack",
                                               "/mnt/other"};
    EXPECT_EQ(mountPointsOf(volumes), expected);
    // volumes[2] is the Stack entry, and minor 41 shows it came from the later line.
    EXPECT_EQ(volumes[2].minor, 41u);
}

TEST_F(VolumeFilterTest, RootComesFirstWhateverTheOrder)
{
    // The root line is last in the text but is still listed first.
    auto volumes = filter.select(
        fw::MountTable::parse("30 1 0:40 / /media/ann/A rw - tmpfs tmpfs rw\n" + kRoot).entries());
    EXPECT_EQ(mountPointsOf(volumes), (std::vector<std::string>{"/", "/media/ann/A"}));

    // With no root line at all, a root volume for "/" named kRootVolumeName is still put first.
    volumes = filter.select(
        fw::MountTable::parse("30 1 0:40 / /media/ann/A rw - tmpfs tmpfs rw\n").entries());
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].mountPoint, "/");
    EXPECT_EQ(volumes[0].name, fw::VolumeFilter::kRootVolumeName);
}
