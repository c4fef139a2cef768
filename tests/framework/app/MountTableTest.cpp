/*
 * Checks MountTable parsing of mountinfo-format text: the fields it keeps, optional fields skipped
 * up to the "-" separator, counting and skipping malformed lines, the byte limits per line and per
 * text, and decoding of octal escapes.
 */
#include "MountTable.h"

#include <gtest/gtest.h>

#include <string>

using fw::MountTable;

TEST(MountTable, ReadsEveryFieldAndSkipsOptionalFields)
{
    // Fields in order: mount id 36, parent id 35, device 98:0, root, mount point, mount options,
    // the optional fields master:1 and shared:7, the separator, file system type, source and super
    // options.
    const MountTable table = MountTable::parse(
        "36 35 98:0 /mnt1 /mnt/parent\\040dir rw,noatime master:1 shared:7 - ext3 /dev/root "
        "rw,errors=continue\n");
    ASSERT_EQ(table.entries().size(), 1u);
    const fw::MountEntry& e = table.entries()[0];
    EXPECT_EQ(e.mountId, 36);
    EXPECT_EQ(e.parentId, 35);
    EXPECT_EQ(e.major, 98u);
    EXPECT_EQ(e.minor, 0u);
    EXPECT_EQ(e.root, "/mnt1");
    EXPECT_EQ(e.mountPoint, "/mnt/parent dir");
    EXPECT_EQ(e.fsType, "ext3");
    EXPECT_EQ(e.source, "/dev/root");
    // noatime comes from the mount options and errors=continue from the super options; options
    // match as whole text, so "errors" alone does not.
    EXPECT_TRUE(e.hasOption("noatime"));
    EXPECT_TRUE(e.hasOption("errors=continue"));
    EXPECT_FALSE(e.hasOption("errors"));
    EXPECT_EQ(table.malformedLines(), 0u);
}

TEST(MountTable, SkipsMalformedLinesAndKeepsTheOthers)
{
    const std::string good = "40 1 0:50 / /media/ok rw - tmpfs tmpfs rw\n";
    const char* bad[] = {
        "41 1 0:51 / /media/x rw tmpfs tmpfs rw\n",            // no "-" separator
        "x 1 0:51 / /media/x rw - tmpfs tmpfs rw\n",           // id not a number
        "41 1 051 / /media/x rw - tmpfs tmpfs rw\n",           // device without ':'
        "41 1 0:51 / media/x rw - tmpfs tmpfs rw\n",           // relative mount point
        "41 1 0:51 / /media/x rw - tmpfs tmpfs\n",             // super options missing
        "41 1 0:51 /\n",                                       // cut short
        "41 1 0:99999999999 / /media/x rw - tmpfs tmpfs rw\n", // minor out of range
    };
    // The malformed lines sit between two good copies, so parsing carries on past them and both
    // copies count.
    std::string text = good;
    for (const char* line : bad)
        text += line;
    text += good;
    const MountTable table = MountTable::parse(text);
    EXPECT_EQ(table.entries().size(), 2u);
    EXPECT_EQ(table.malformedLines(), std::size(bad));
    EXPECT_FALSE(table.truncated());
}

TEST(MountTable, BoundsLongLinesAndLongTexts)
{
    // The mount point alone is kMaxLineBytes long, so the line is over the limit and counted
    // malformed while the short line after it still parses.
    std::string longLine = "40 1 0:50 / /media/" + std::string(MountTable::kMaxLineBytes, 'a') +
                           " rw - tmpfs tmpfs rw\n";
    MountTable table = MountTable::parse(longLine + "41 1 0:51 / /media/b rw - tmpfs tmpfs rw");
    EXPECT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.malformedLines(), 1u);

    const std::string huge =
        "41 1 0:51 / /media/b rw - tmpfs tmpfs rw\n" + std::string(MountTable::kMaxTextBytes, '\n');
    table = MountTable::parse(huge);
    EXPECT_TRUE(table.truncated());
    EXPECT_EQ(table.entries().size(), 1u);
}

TEST(MountTable, UnescapesOnlyWellFormedOctal)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/media/My\\040Disk", "/media/My Disk"}, {"a\\011b\\012c\\134d", "a\tb\nc\\d"},
        {"trailing\\04", "trailing\\04"},         {"not\\089octal", "not\\089octal"},
        {"too\\777big", "too\\777big"},           {"\\", "\\"},
    };
    // Only a backslash followed by three octal digits with a value up to 255 is replaced; a short
    // escape, a digit 8 or 9, \777 and a lone backslash stay as written.
    for (const auto& c : cases)
        EXPECT_EQ(MountTable::unescape(c.in), c.out) << c.in;
}
