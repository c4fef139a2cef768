/*
 * Tests fw::VolumeList against a fake mount table, fstab, label folder and block-device folder
 * written into a temporary directory, so no real mounts are read. Each test writes the files
 * first, then builds the list from their paths in the order table, fstab, labels, home and,
 * optionally, block folder. The list keeps what it read until invalidate() is called, and the
 * tests rely on that to check when file edits are seen.
 */
#include "VolumeList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <unistd.h>

namespace
{

// Each test gets a fresh temporary directory, so a table written by one test never reaches
// another.
class VolumeListTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    // The stream truncates, so each call replaces the whole mount table.
    void writeTable(const std::string& text) { std::ofstream(path("mountinfo")) << text; }

    fw::VolumeList makeList()
    {
        // An empty fstab leaves the mount table as the only source of volumes.
        std::ofstream(path("fstab")) << "";
        // "no-labels" is never created, so no label links exist and each volume is named by the
        // last part of its mount point.
        return fw::VolumeList({path("mountinfo"), path("fstab"), path("no-labels"), "/home/ann"});
    }
};

// Each line follows the kernel's mountinfo layout: mount id, parent id, major:minor, root, mount
// point, options, "-", file system type, source, options. Backup/inner is nested in Backup, and
// Back is a prefix of Backup as a string but not as a path.
const char* kTable = "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                     "30 20 0:40 / /home/ann/Backup rw - tmpfs tmpfs rw\n"
                     "31 20 0:41 / /home/ann/Backup/inner rw - tmpfs tmpfs rw\n"
                     "32 20 0:42 / /home/ann/Back rw - tmpfs tmpfs rw\n";

} // namespace

TEST_F(VolumeListTest, NumbersVolumesAndFindsTheOneHoldingAPath)
{
    writeTable(kTable);
    fw::VolumeList list = makeList();
    // The four table lines give indices 0 to 3 in table order, and 4 and -1 are out of range, so
    // they give an empty optional.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.volume(1)->name, "Backup");
    EXPECT_FALSE(list.volume(4).has_value());
    EXPECT_FALSE(list.volume(-1).has_value());

    const struct {
        const char* path;
        int32_t index;
    } cases[] = {
        {"/", 0},
        {"/etc/passwd", 0},
        {"/home/ann", 0},
        {"/home/ann/Backup", 1},
        {"/home/ann/Backup/a/b", 1},
        {"/home/ann/Backup/inner/x", 2},
        {"/home/ann/Backupx", 0}, // a longer name is not inside the mount point
        {"/home/ann/Back/y", 3},
    };
    // The deepest mount point whose whole components begin the path wins.
    // "/home/ann/Backup/inner/x" lies under root, Backup and inner, and inner (2) is chosen.
    // "/home/ann/Backupx" only shares characters with Backup, so it falls back to root.
    for (const auto& c : cases) {
        EXPECT_EQ(list.indexOfVolumeHolding(c.path), c.index) << c.path;
        const auto [index, volume] = list.volumeHolding(c.path);
        EXPECT_EQ(index, c.index) << c.path;
        EXPECT_EQ(volume.mountPoint, list.volume(c.index)->mountPoint) << c.path;
    }
    // A mount point itself (nested ones included) is its own volume's, and names it.
    for (int32_t i = 0; i < list.count(); ++i) {
        const fw::VolumeEntry volume = *list.volume(i);
        EXPECT_EQ(list.indexOfVolumeHolding(volume.mountPoint), i) << volume.mountPoint;
        EXPECT_EQ(list.nameOfVolumeMountedAt(volume.mountPoint), volume.name) << volume.mountPoint;
    }
    // Only an exact mount point gives a name, so a path below one, or one that merely starts with
    // its characters, gives nullopt.
    EXPECT_EQ(list.nameOfVolumeMountedAt("/home/ann/Backup/a"), std::nullopt);
    EXPECT_EQ(list.nameOfVolumeMountedAt("/home/ann/Backupx"), std::nullopt);

    // The name lookup ignores case, so "backup" finds "Backup", and an unknown name gives -1.
    EXPECT_EQ(list.indexOfVolumeNamed("backup"), 1);
    EXPECT_EQ(list.indexOfVolumeNamed(fw::VolumeFilter::kRootVolumeName), 0);
    EXPECT_EQ(list.indexOfVolumeNamed("Missing"), -1);
}

TEST_F(VolumeListTest, NamesADeviceByItsLabelLink)
{
    // The label folder links each (udev-encoded) label to its device file.
    QDir().mkpath(dir.filePath("labels"));
    // The link name holds the label with its blank escaped as \x20. Its target is the device in
    // the table's source field, /dev/null here, and that is how the sdz1 mount is named "Disk
    // One".
    ASSERT_EQ(::symlink("/dev/null", path("labels/Disk\\x20One").c_str()), 0);
    writeTable(std::string(kTable) + "33 20 1:3 / /home/ann/sdz1 rw - ext4 /dev/null rw\n");
    std::ofstream(path("fstab")) << "";
    fw::VolumeList list({path("mountinfo"), path("fstab"), path("labels"), "/home/ann"});
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.volume(4)->name, "Disk One");
    EXPECT_EQ(list.volume(1)->name, "Backup") << "no label: the mount point's last part";
}

TEST_F(VolumeListTest, UnreadableTableStillGivesTheRoot)
{
    // With no readable file the list still holds one volume, the root.
    fw::VolumeList list({path("missing"), path("missing"), path("missing"), "/home/ann"});
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.volume(0)->mountPoint, "/");
}

TEST_F(VolumeListTest, RereadsAfterInvalidate)
{
    writeTable(kTable);
    fw::VolumeList list = makeList();
    ASSERT_EQ(list.count(), 4);
    writeTable("20 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    // The list keeps its first reading, and only invalidate() makes it read the one remaining
    // line.
    EXPECT_EQ(list.count(), 4) << "a plain file never signals a change";
    list.invalidate();
    EXPECT_EQ(list.count(), 1);
}

// The read-only flag of a block device belongs to the mount, not to its contents: it is read
// with the table, never on each question.
TEST_F(VolumeListTest, DeviceFlagsAreReadWithTheTable)
{
    // The block folder holds one folder per major:minor, each with an ro file. 8:1 says 0 and 8:17
    // says 1, tmpfs 0:40 is no block device, and 8:33 has no folder, so it is none.
    QDir().mkpath(dir.filePath("block/8:1"));
    QDir().mkpath(dir.filePath("block/8:17"));
    std::ofstream(path("block/8:1/ro")) << "0\n";
    std::ofstream(path("block/8:17/ro")) << "1\n";
    writeTable("20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
               "30 20 8:17 / /media/ann/Locked ro - ext4 /dev/sdb1 ro\n"
               "31 20 0:40 / /media/ann/Memory rw - tmpfs tmpfs rw\n"
               "32 20 8:33 / /media/ann/Gone rw - vfat /dev/sdc1 rw\n");
    std::ofstream(path("fstab")) << "";
    fw::VolumeList list(
        {path("mountinfo"), path("fstab"), path("no-labels"), "/home/ann", path("block")});
    const struct {
        int32_t index;
        bool blockDevice, deviceReadOnly;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const std::optional<fw::VolumeEntry> volume = list.volume(c.index);
        ASSERT_TRUE(volume.has_value());
        EXPECT_EQ(volume->blockDevice, c.blockDevice);
        EXPECT_EQ(volume->deviceReadOnly, c.deviceReadOnly);
    }

    // Changing the flag file alone leaves the stored flag as it was until invalidate().
    std::ofstream(path("block/8:17/ro")) << "0\n";
    EXPECT_TRUE(list.volume(1)->deviceReadOnly) << "read with the table, not per question";
    list.invalidate();
    EXPECT_FALSE(list.volume(1)->deviceReadOnly);
}
