/*
 * Checks ColonPath against a fixed volume table: converting POSIX paths to colon paths led by a
 * volume name and back, case-insensitive volume lookup with folder forms, refusal of malformed or
 * escaping paths, and textual POSIX normalisation.
 */
#include "ColonPath.h"

#include <gtest/gtest.h>

using fw::ColonPath;

namespace
{

// Backup and Inner are nested mounts, so "Inner:x" must give the deeper mount point while
// "Backup:..." stays under the outer one.
const std::vector<fw::VolumeEntry> kVolumes = {
    {"/", "File System", "/dev/sda1", "ext4", 8, 1},
    {"/media/ann/Backup", "Backup", "tmpfs", "tmpfs", 0, 40},
    {"/media/ann/Backup/inner", "Inner", "tmpfs", "tmpfs", 0, 41},
    {"/mnt/odd", "Odd:Name", "tmpfs", "tmpfs", 0, 42},
    {"/mnt/twin", "backup", "tmpfs", "tmpfs", 0, 43}, // same name, later: never chosen by name
};

} // namespace

TEST(ColonPath, RoundTripsBetweenPosixAndColonPaths)
{
    // volume picks the table entry given to fromPosix; toPosix must then find that same entry from
    // the colon path's leading name alone.
    const struct {
        size_t volume;
        const char* posix;
        const char* colon;
    } cases[] = {
        {0, "/", "File System:"},
        {0, "/etc", "File System:etc"},
        {0, "/home/ann/My Documents/a.txt", "File System:home:ann:My Documents:a.txt"},
        {0, "/tmp/a:b", "File System:tmp:a/b"}, // ":" in a POSIX name shows as "/"
        {1, "/media/ann/Backup", "Backup:"},
        {1, "/media/ann/Backup/Photos/2023", "Backup:Photos:2023"},
        {2, "/media/ann/Backup/inner/x", "Inner:x"},
        {3, "/mnt/odd/f", "Odd/Name:f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColonPath::fromPosix(kVolumes[c.volume], c.posix), c.colon) << c.posix;
        EXPECT_EQ(ColonPath::toPosix(c.colon, kVolumes), std::optional<std::string>(c.posix))
            << c.colon;
    }
}

TEST(ColonPath, ReadsFolderFormsAndCaseInsensitiveVolumeNames)
{
    // A trailing colon marks a folder and adds no trailing slash; "BACKUP" and "backup" both
    // resolve to the first Backup entry rather than its twin.
    EXPECT_EQ(ColonPath::toPosix("BACKUP:Photos:", kVolumes),
              std::optional<std::string>("/media/ann/Backup/Photos"));
    EXPECT_EQ(ColonPath::toPosix("backup:", kVolumes),
              std::optional<std::string>("/media/ann/Backup"));
}

TEST(ColonPath, RefusesMalformedOrUnknownPaths)
{
    const char* bad[] = {
        "Backup",        // no colon
        "Nowhere:x",     // unknown volume
        "Backup::x",     // empty name inside
        "Backup:x::",    // empty name before the folder colon
        "Backup:..:etc", // would climb out of the volume
        "Backup:.",      // a dot name
        ":x",            // no volume name
    };
    for (const char* path : bad)
        EXPECT_FALSE(ColonPath::toPosix(path, kVolumes).has_value()) << path;
}

TEST(ColonPath, NormalisesPosixPathsWithoutTheFileSystem)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/", "/"},      {"//a//b/", "/a/b"}, {"/a/./b/../c", "/a/c"},
        {"/../..", "/"}, {"/a/b/..", "/a"},   {"/a/.hidden", "/a/.hidden"},
        // already normal, or one step from it at the end
        {"/media/USB Disk", "/media/USB Disk"}, {"/a/...", "/a/..."}, {"/a/b/", "/a/b"},
        {"/a/b/.", "/a/b"}, {"/a/b/..", "/a"}, {"//", "/"}, {"/a//", "/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColonPath::normalisePosix(c.in), c.out) << c.in;
    // A relative input comes back absolute and ending in its relative part, so only those two ends
    // are checked.
    EXPECT_TRUE(ColonPath::normalisePosix("relative/x").starts_with("/"));
    EXPECT_TRUE(ColonPath::normalisePosix("relative/x").ends_with("/relative/x"));
}
