/*
 * Tests login items kept as XDG autostart desktop entries. Each test points XDG_CONFIG_HOME at a
 * scratch folder of its own and builds a bundle holding an executable script. The helpers call the
 * count, property, add and remove entries through the binding table. The tests check the entry
 * file written on add: its mode, its quoted Exec path, and its escapes. They also check how
 * hand-written entries are read, ordered and removed, and which items add refuses.
 */
#include "DesktopEntry.h"
#include "VendorPlugins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

using E = VendorPlugins::Entry;
using vendor::DesktopEntry;
namespace fs = std::filesystem;

// Each test has an XDG_CONFIG_HOME of its own, and a bundle with a program to start.
class LoginItems : public testing::Test {
protected:
    void SetUp() override
    {
        VendorPlugins::load();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test, so no two tests share autostart entries.
        home = VendorPlugins::scratch(std::string("login-") + info->name());
        // Kept so TearDown can set the variable back after the test.
        saved = std::getenv("XDG_CONFIG_HOME");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        bundle = makeBundle(home / "Apps" / "Brenvik.app");
    }
    void TearDown() override { ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1); }

    static fs::path makeBundle(const fs::path& folder)
    {
        // The executable is named after the bundle's stem: Brenvik.app gives
        // Contents/MacOS/Brenvik.
        const fs::path program = folder / "Contents/MacOS" / folder.stem();
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\n";
        // owner_all makes the script executable; Empty.app below, with no program, is refused.
        fs::permissions(program, fs::perms::owner_all);
        return folder;
    }

    fs::path autostart() const { return home / "config/autostart"; }

    static const fw::BindingTable& b() { return VendorPlugins::bindings(); }
    static int32_t count() { return b().call<int32_t(int32_t)>(E::CountOfLoginItems, 0); }
    static std::string name(int32_t what, int32_t index)
    {
        // The first argument picks the property; only 2, the name, gives text, and other values or
        // out-of-range indexes give "<null>".
        return VendorPlugins::take(b().call<RuntimeString*(int32_t, int32_t, int32_t)>(E::LoginItemProperty, what, index, 0));
    }
    static bool add(const fs::path& item)
    {
        // Only the low byte of the result is read as the answer.
        return b().call<int32_t(FrameworkObject, int32_t, int32_t)>(E::AddLoginItem, VendorPlugins::folderItem(item).get(),
                                                                     0, 0) & 0xFF;
    }
    static bool remove(const fs::path& item)
    {
        return b().call<int32_t(FrameworkObject, int32_t)>(E::RemoveLoginItem, VendorPlugins::folderItem(item).get(), 0) & 0xFF;
    }

    void writeEntry(const std::string& file, const std::string& text)
    {
        fs::create_directories(autostart());
        std::ofstream(autostart() / file) << text;
    }

    fs::path home;
    fs::path bundle;
    std::string saved;
};

TEST_F(LoginItems, AddCountNameAndRemoveABundle)
{
    EXPECT_EQ(count(), 0) << "no autostart folder yet";
    ASSERT_TRUE(add(bundle));
    ASSERT_EQ(count(), 1);
    // The name is the bundle's folder name, while the entry file is Brenvik.desktop.
    EXPECT_EQ(name(2, 0), "Brenvik.app");

    const fs::path entry = autostart() / "Brenvik.desktop";
    struct stat info {};
    ASSERT_EQ(::stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    const DesktopEntry::Fields fields = DesktopEntry::parse(VendorPlugins::readFile(entry));
    // Exec holds the program's path inside double quotes.
    EXPECT_EQ(fields.exec, "\"" + (bundle / "Contents/MacOS/Brenvik").string() + "\"");

    ASSERT_TRUE(add(bundle)) << "adding again replaces the entry";
    EXPECT_EQ(count(), 1);
    ASSERT_TRUE(remove(bundle));
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(LoginItems, EntriesAreReadAsTheDesktopSees)
{
    // Counted in file-name order a, b, d: c is Hidden, notes.txt is no .desktop file, Name[de] and
    // names under [Other] are not used, and blanks around "=" are dropped.
    writeEntry("b.desktop", "[Desktop Entry]\nType=Application\nName[de]=Lokal\nName = BRENVIK.APP\nExec=x\n");
    writeEntry("a.desktop", "# first by file name\n[Desktop Entry]\nName=Editor\n[Other]\nName=Not this\n");
    writeEntry("c.desktop", "[Desktop Entry]\nName=Switched off\nHidden=true\n");
    writeEntry("d.desktop", "[Desktop Entry]\nType=Application\n");
    writeEntry("notes.txt", "[Desktop Entry]\nName=Not an entry\n");
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(name(2, 0), "Editor");
    EXPECT_EQ(name(2, 1), "BRENVIK.APP");
    EXPECT_EQ(name(2, 2), "d") << "an entry without a Name is named by its file";
    EXPECT_EQ(name(2, 3), "<null>");
    EXPECT_EQ(name(2, -1), "<null>");
    EXPECT_EQ(name(1, 0), "<null>") << "only the name is offered";

    // Removal goes by name, letter case ignored, and leaves the other entries.
    ASSERT_TRUE(remove(bundle));
    EXPECT_FALSE(fs::exists(autostart() / "b.desktop"));
    EXPECT_EQ(count(), 2);
    // Removing with no matching entry still reports success.
    EXPECT_TRUE(remove(bundle)) << "nothing of that name is left";
}

TEST_F(LoginItems, AddRefusesWhatCannotStart)
{
    fs::create_directories(home / "Apps/Empty.app/Contents");
    // No program inside, no such path, and the root folder: each is refused.
    for (const fs::path& item : {home / "Apps/Empty.app", home / "Apps/missing", fs::path("/")}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(add(item));
    }
    EXPECT_FALSE(b().call<int32_t(FrameworkObject, int32_t, int32_t)>(E::AddLoginItem, nullptr, 0, 0) & 0xFF);
    EXPECT_EQ(count(), 0);
}

TEST_F(LoginItems, AnAwkwardPathStillStartsTheRightProgram)
{
    // Quotes, a dollar sign, a percent sign, a backslash and backquotes in one folder name.
    const fs::path odd = makeBundle(home / "My \"Apps\" $HOME 100% \\ `x`" / "Brenvik.app");
    ASSERT_TRUE(add(odd));
    const DesktopEntry::Fields fields = DesktopEntry::parse(VendorPlugins::readFile(autostart() / "Brenvik.desktop"));
    // The Exec value, once unquoted as the desktop does, is the program's path.
    std::string unquoted;
    ASSERT_GE(fields.exec.size(), 2u);
    // Drops the outer quotes, takes the character after a backslash as it is and keeps one "%" of
    // each "%%": \" gives " and %% gives %.
    for (std::size_t i = 1; i + 1 < fields.exec.size(); ++i) {
        if (fields.exec[i] == '\\')
            ++i;
        unquoted += fields.exec[i];
        if (fields.exec[i] == '%')
            ++i;
    }
    EXPECT_EQ(unquoted, (odd / "Contents/MacOS/Brenvik").string());
}

TEST(DesktopEntryValues, EscapesRoundTrip)
{
    // Leading blank, tab, backslash, line break and empty text must each come back unchanged.
    for (const std::string text : {"plain", " leading blank", "tab\there", "back\\slash", "line\nbreak", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DesktopEntry::unescapeValue(DesktopEntry::escapeValue(text)), text);
    }
    // A path with a line break gives an empty entry.
    EXPECT_EQ(DesktopEntry::compose("Brenvik.app", "/a\nb"), "") << "no control characters in an entry";
}

} // namespace
