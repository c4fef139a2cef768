/*
 * Checks folder lookup: FSFindFolder finds the Frameworks folder below the library's root for each
 * accepted domain and returns distinct errors for other folder types, domains and a null output.
 * FrameworksFolder::find is then tested with a root of its own, creating System/Library/Frameworks
 * only when asked and failing when a file blocks the way.
 */
#include <Carbon/Folders.h>

#include "Files/FrameworksFolder.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    // A missing path yields a marker string naming it, so a failed comparison shows which path was
    // absent instead of an empty string.
    return realpath(path.c_str(), resolved) ? resolved : "<" + path + " does not exist>";
}

TEST(FSFindFolder, FindsTheFrameworksFolderBelowTheLibrarysRoot)
{
    // The library lives in <build>/lib, so its root is the build folder.
    const std::string expected =
        realPath(std::string(BRENVIK_BUILD_DIR) + "/System/Library/Frameworks");
    // The five domains listed all resolve to the same folder; SCOPED_TRACE reports which one
    // failed.
    for (const SInt16 domain :
         {kOnAppropriateDisk, kSystemDomain, kLocalDomain, kUserDomain, kOnSystemDisk}) {
        SCOPED_TRACE(domain);
        FSRef ref;
        ASSERT_EQ(FSFindFolder(domain, kFrameworksFolderType, kCreateFolder, &ref), noErr);
        EXPECT_EQ(std::string(ref.path), expected);
    }
}

TEST(FSFindFolder, Errors)
{
    FSRef ref;
    // An unsupported folder type is fnfErr, while kNetworkDomain and the invalid domain -1 both
    // get nsvErr.
    EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, fourCC("pref"), kCreateFolder, &ref), fnfErr);
    EXPECT_EQ(FSFindFolder(kNetworkDomain, kFrameworksFolderType, kCreateFolder, &ref), nsvErr);
    EXPECT_EQ(FSFindFolder(-1, kFrameworksFolderType, kCreateFolder, &ref), nsvErr);
    EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, nullptr),
              paramErr);
}

TEST(FrameworksFolder, IsMadeOnlyWhenAskedTo)
{
    const TemporaryFolder folder("root");
    const std::string root = folder.path().string();
    FSRef ref;
    // Without creation a fresh root has no such folder, and the lookup leaves nothing behind: no
    // System folder appears.
    EXPECT_EQ(FrameworksFolder::find(root, false, &ref), fnfErr);
    EXPECT_FALSE(std::filesystem::exists(root + "/System"));
    ASSERT_EQ(FrameworksFolder::find(root, true, &ref), noErr);
    EXPECT_EQ(std::string(ref.path), realPath(root) + "/System/Library/Frameworks");
    EXPECT_TRUE(std::filesystem::is_directory(ref.path));
    // Once made, the folder is found without the create flag.
    EXPECT_EQ(FrameworksFolder::find(root, false, &ref), noErr);

    const std::string blocked = root + "/blocked";
    std::filesystem::create_directories(blocked);
    // A regular file named System takes the place of the first folder, so creating the chain fails
    // with ioErr.
    std::FILE* f = std::fopen((blocked + "/System").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(FrameworksFolder::find(blocked, true, &ref), ioErr) << "a file stands in the way";
}

} // namespace
