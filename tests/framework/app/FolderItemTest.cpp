/*
 * Checks how FolderItem maps POSIX paths to colon-separated absolute paths that begin with the
 * root volume's name. It covers volume lookup by index, moving to children and parents, and the
 * round trip from a POSIX path through AbsolutePath and GetFolderItem back to the same POSIX path.
 * A colon inside a file name shows as a slash in Name, while DisplayName keeps the colon. Bad
 * names and paths give null references.
 */
#include "FolderItem.h"
#include "VolumeFilter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using fw::FolderItem;

namespace
{

// The root volume's name as VolumeFilter defines it; every expected colon path below is built on
// it, e.g. kRoot + ":etc" for /etc.
const std::string kRoot = fw::VolumeFilter::kRootVolumeName;

} // namespace

TEST(FolderItem, StartupVolumeRootAndItsChildren)
{
    ASSERT_GE(fw::VolumeCount(), 1);
    fw::Ref<FolderItem> root = fw::Volume(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->posixPath(), "/");
    EXPECT_EQ(root->Name().toUtf8(), kRoot);
    EXPECT_EQ(root->DisplayName().toUtf8(), kRoot);
    EXPECT_EQ(root->AbsolutePath().toUtf8(), kRoot + ":") << "a volume root: its name and \":\"";
    EXPECT_FALSE(root->Parent()) << "nothing above a volume root";

    fw::Ref<FolderItem> etc = root->Child("etc");
    ASSERT_TRUE(etc);
    EXPECT_EQ(etc->posixPath(), "/etc");
    EXPECT_EQ(etc->AbsolutePath().toUtf8(), kRoot + ":etc");
    EXPECT_TRUE(etc->Exists());
    EXPECT_TRUE(etc->Directory());
    EXPECT_EQ(etc->Parent()->posixPath(), "/");

    // An index equal to VolumeCount() and an index below zero both give a null reference, so valid
    // indexes run from 0 to VolumeCount() - 1.
    EXPECT_FALSE(fw::Volume(fw::VolumeCount()));
    EXPECT_FALSE(fw::Volume(-1));
}

TEST(FolderItem, SystemFolderIsOnTheStartupVolume)
{
    fw::Ref<FolderItem> system = fw::SystemFolder();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->Directory());
    EXPECT_TRUE(system->AbsolutePath().toUtf8().starts_with(kRoot + ":"));
}

TEST(FolderItem, ColonAndPosixPathsRoundTrip)
{
    // The trailing Xs are replaced to make a unique folder, which is removed with its contents
    // when dir goes out of scope.
    QTemporaryDir dir("/tmp/brenvik-folderitem-XXXXXX");
    const std::string base = dir.path().toStdString();
    std::ofstream(base + "/a:b") << "x";
    // An existing folder, an existing file whose name holds a colon, a missing file with a space,
    // and a path two levels under a folder that was never made, so the round trip is checked for
    // items that need not exist.
    const std::string posixPaths[] = {base, base + "/a:b", base + "/missing file",
                                      base + "/sub/deeper"};
    for (const std::string& posix : posixPaths) {
        fw::Ref<FolderItem> item = FolderItem::fromPosixPath(posix);
        const fw::String colon = item->AbsolutePath();
        fw::Ref<FolderItem> back = fw::GetFolderItem(colon);
        ASSERT_TRUE(back) << colon.toUtf8();
        EXPECT_EQ(back->posixPath(), posix) << colon.toUtf8();
        EXPECT_TRUE(back->AbsolutePath().identical(colon));
    }
    fw::Ref<FolderItem> odd = FolderItem::fromPosixPath(base + "/a:b");
    EXPECT_EQ(odd->Name().toUtf8(), "a/b");
    EXPECT_EQ(odd->DisplayName().toUtf8(), "a:b");
    EXPECT_TRUE(odd->Exists());
    EXPECT_FALSE(odd->Directory());
    // Child takes the name in its Name form, so "a/b" reaches the file a:b on disk.
    EXPECT_EQ(FolderItem::fromPosixPath(base)->Child("a/b")->posixPath(), base + "/a:b");
    EXPECT_FALSE(FolderItem::fromPosixPath(base + "/missing file")->Exists());
}

TEST(FolderItem, ClimbingParentsAndReadingThePathBack)
{
    // What the program does to find its bundle: three parents, then the path read back.
    fw::Ref<FolderItem> item = FolderItem::fromPosixPath("/usr/share/doc/x/y");
    // Each Parent call drops one component: /usr/share/doc/x/y becomes /usr/share/doc/x, then
    // /usr/share/doc, then /usr/share.
    for (int i = 0; i < 3; ++i)
        item = item->Parent();
    ASSERT_TRUE(item);
    fw::Ref<FolderItem> again = fw::GetFolderItem(item->AbsolutePath());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->posixPath(), "/usr/share");
}

TEST(FolderItem, RefusesBadNamesAndPaths)
{
    fw::Ref<FolderItem> root = fw::Volume(0);
    // Empty, dot, dot-dot and colon-bearing child names are refused; the next line also refuses a
    // name built with an explicit length of 3 so that its NUL byte is kept.
    for (const char* name : {"", ".", "..", "a:b"})
        EXPECT_FALSE(root->Child(name)) << name;
    EXPECT_FALSE(root->Child(fw::String(std::string_view("a\0b", 3))));
    // A path with no volume prefix, an unknown volume or an empty volume name gives null.
    for (const char* path : {"", "etc", "No Such Volume:etc", ":etc"})
        EXPECT_FALSE(fw::GetFolderItem(path)) << path;
    // An empty component between two colons is refused.
    EXPECT_FALSE(fw::GetFolderItem((kRoot + ":etc::x").c_str()));
    // A path starting with a slash is taken as a POSIX path, and the ".." step and trailing slash
    // are resolved to /etc; the next line shows a trailing colon is also accepted.
    EXPECT_EQ(fw::GetFolderItem("/tmp/../etc/")->posixPath(), "/etc");
    EXPECT_EQ(fw::GetFolderItem((kRoot + ":etc:").c_str())->posixPath(), "/etc");
}
