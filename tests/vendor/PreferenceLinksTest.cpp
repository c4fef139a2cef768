// A preference file reached through symbolic links, as dotfile managers make them: a save
// writes the file the links finally name, with mode 0600, and leaves every link in place.
#include "PreferenceDomain.h"
#include "VendorPlugins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using vendor::PreferenceDomain;

const std::string kOldFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>UG</key><string>7.5</string>\n\t<key>Other</key><true/>\n</dict>\n</plist>\n";

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sets "UG" to 10 through the link and saves: whether the save succeeded.
bool saveTen(const fs::path& link)
{
    PreferenceDomain domain(link.string());
    domain.setValue("UG", std::string("10"));
    return !domain.synchronize();
}

std::string textOf(const fs::path& file, const std::string& key)
{
    const vendor::PreferenceValue value = PreferenceDomain(file.string()).value(key);
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "<none>";
}

mode_t modeOf(const fs::path& file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Files in a folder besides the expected ones: temporary files left behind, files set aside.
std::size_t entriesIn(const fs::path& folder)
{
    return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

struct Layout {
    const char* name;
    // Makes the links in `home` (the preference folder is home/config) and gives the file that
    // the save must write.
    std::function<fs::path(const fs::path& home)> make;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

class LinkedPreferenceFile : public ::testing::TestWithParam<Layout> {};

TEST_P(LinkedPreferenceFile, IsWrittenThroughItsLinks)
{
    const fs::path home = VendorPlugins::scratch(std::string("links-") + GetParam().name);
    const fs::path link = home / "config/d.plist";
    fs::create_directories(link.parent_path());
    const fs::path target = GetParam().make(home);
    ASSERT_TRUE(fs::is_symlink(link));
    const std::string linkText = fs::read_symlink(link).string();
    const bool existed = fs::exists(target);

    ASSERT_TRUE(saveTen(link));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(link).string(), linkText);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(textOf(target, "UG"), "10");
    EXPECT_EQ(textOf(link, "UG"), "10");
    if (existed) {
        EXPECT_TRUE(std::holds_alternative<bool>(PreferenceDomain(target.string()).value("Other"))) << "kept";
    }
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(entriesIn(target.parent_path()), target.parent_path() == link.parent_path() ? 2u : 1u)
        << "no temporary file is left beside the target";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LinkedPreferenceFile,
    ::testing::Values(
        Layout{"absolute",
               [](const fs::path& home) {
                   writeText(home / "dotfiles/d.plist", kOldFile);
                   fs::create_symlink(home / "dotfiles/d.plist", home / "config/d.plist");
                   return home / "dotfiles/d.plist";
               }},
        Layout{"relative",
               [](const fs::path& home) {
                   writeText(home / "dotfiles/d.plist", kOldFile);
                   fs::create_symlink("../dotfiles/d.plist", home / "config/d.plist");
                   return home / "dotfiles/d.plist";
               }},
        Layout{"chain",
               [](const fs::path& home) {
                   writeText(home / "store/real.plist", kOldFile);
                   fs::create_directories(home / "dotfiles");
                   fs::create_symlink("../store/real.plist", home / "dotfiles/d.plist");
                   fs::create_symlink(home / "dotfiles/d.plist", home / "config/d.plist");
                   return home / "store/real.plist";
               }},
        Layout{"same_folder",
               [](const fs::path& home) {
                   writeText(home / "config/real.plist", kOldFile);
                   fs::create_symlink("real.plist", home / "config/d.plist");
                   return home / "config/real.plist";
               }},
        // A dangling link names where the settings belong: the file is made there.
        Layout{"dangling",
               [](const fs::path& home) {
                   fs::create_directories(home / "dotfiles");
                   fs::create_symlink("../dotfiles/d.plist", home / "config/d.plist");
                   return home / "dotfiles/d.plist";
               }}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// Links that name no place a file can be written: the save fails, and nothing changes.
TEST(LinkedPreferenceFiles, LinksToNowhereFailAndChangeNothing)
{
    const fs::path home = VendorPlugins::scratch("links-nowhere");
    fs::create_directories(home / "config");
    fs::create_symlink("../missing-folder/d.plist", home / "config/into-no-folder.plist");
    fs::create_symlink("loop-b.plist", home / "config/loop-a.plist");
    fs::create_symlink("loop-a.plist", home / "config/loop-b.plist");
    for (const char* name : {"into-no-folder.plist", "loop-a.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(saveTen(home / "config" / name));
    }
    EXPECT_FALSE(fs::exists(home / "missing-folder"));
    EXPECT_EQ(fs::read_symlink(home / "config/loop-a.plist"), "loop-b.plist");
    EXPECT_EQ(entriesIn(home / "config"), 3u);
}

// A malformed file behind a link is set aside beside itself; the link then names the new file.
TEST(LinkedPreferenceFiles, AMalformedTargetIsSetAsideBesideItself)
{
    const fs::path home = VendorPlugins::scratch("links-malformed");
    writeText(home / "dotfiles/d.plist", "<plist><dict><key>UG</key>");
    fs::create_directories(home / "config");
    fs::create_symlink("../dotfiles/d.plist", home / "config/d.plist");
    ASSERT_TRUE(saveTen(home / "config/d.plist"));
    EXPECT_TRUE(fs::is_symlink(home / "config/d.plist"));
    EXPECT_EQ(textOf(home / "dotfiles/d.plist", "UG"), "10");
    EXPECT_EQ(entriesIn(home / "dotfiles"), 2u) << "the new file and the malformed one set aside";
    EXPECT_EQ(entriesIn(home / "config"), 1u);
}

// A hard link is another name of the same file: the save gives the preference file a file of
// its own, and the other name keeps the old settings (the README says so).
TEST(LinkedPreferenceFiles, AHardLinkIsDetached)
{
    const fs::path home = VendorPlugins::scratch("links-hard");
    writeText(home / "dotfiles/d.plist", kOldFile);
    fs::create_directories(home / "config");
    fs::create_hard_link(home / "dotfiles/d.plist", home / "config/d.plist");
    ASSERT_TRUE(saveTen(home / "config/d.plist"));
    EXPECT_EQ(textOf(home / "config/d.plist", "UG"), "10");
    EXPECT_EQ(textOf(home / "dotfiles/d.plist", "UG"), "7.5");
    EXPECT_EQ(fs::hard_link_count(home / "config/d.plist"), 1u);
}

} // namespace
