/*
 * Checks Fstab parsing of fstab-format text and reading from a file that does not exist.
 */
#include "Fstab.h"

#include <gtest/gtest.h>

TEST(Fstab, ListsOnlyBlockDeviceMountPoints)
{
    const fw::Fstab fstab = fw::Fstab::parse("# comment line\n"
                                             "UUID=1234-ABCD  /          ext4  defaults 0 1\n"
                                             "LABEL=Data\t/srv/data/  xfs   defaults 0 2\n"
                                             "/dev/sdb1 /mnt/My\\040Disk vfat noauto 0 0\n"
                                             "PARTUUID=77 none swap sw 0 0\n"
                                             "/dev/sda3 none swap sw 0 0\n"
                                             "tmpfs /tmp tmpfs defaults 0 0\n"
                                             "server:/export /net/export nfs defaults 0 0\n"
                                             "   \n"
                                             "/dev/sdc1\n"
                                             "#UUID=99 /old ext4 defaults 0 0\n");
    // Comments, swap lines with mount point none, tmpfs, the network share, blank lines and a
    // device-only line are dropped; "/srv/data/" loses its trailing slash and \040 is decoded to a
    // space.
    const std::vector<std::string> expected = {"/", "/srv/data", "/mnt/My Disk"};
    EXPECT_EQ(fstab.blockDeviceMountPoints(), expected);
    EXPECT_TRUE(fstab.listsBlockDeviceAt("/srv/data"));
    EXPECT_FALSE(fstab.listsBlockDeviceAt("/tmp"));
}

TEST(Fstab, MissingFileListsNothing)
{
    // A file that cannot be opened gives an empty list rather than an error.
    EXPECT_TRUE(fw::Fstab::read("/nonexistent/fstab").blockDeviceMountPoints().empty());
}
