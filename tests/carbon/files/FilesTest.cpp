/*
 * Checks how paths become file references: an FSRef names only an item that exists, by its
 * resolved real path, while an FSSpec may name an item not yet written and also carries its last
 * name as a length-prefixed string. The fixture resolves a temporary folder with realpath and puts
 * an empty item.txt in it, so every expected path can be compared as a plain string.
 */
#include <Carbon/Files.h>

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

const UInt8* bytes(const std::string& text)
{
    return reinterpret_cast<const UInt8*>(text.c_str());
}

class FileRefs : public testing::Test
{
protected:
    // realpath resolves any symbolic links in the temporary folder's path; without it the expected
    // strings could differ from the resolved paths the refs hold.
    void SetUp() override
    {
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(m_temporary.path().c_str(), resolved), nullptr);
        m_folder = resolved;
        m_file = m_folder + "/item.txt";
        FILE* f = std::fopen(m_file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }

    // Declared before the two strings, so the folder exists before SetUp fills them in from its
    // path.
    const TemporaryFolder m_temporary{"files"};
    std::string m_folder;
    std::string m_file;
};

TEST_F(FileRefs, RefsNameExistingItemsByTheirRealPath)
{
    FSRef ref;
    Boolean isDirectory = true;
    // The "/./" step is resolved away, so ref.path equals m_file exactly, and isDirectory is
    // overwritten from true to false.
    ASSERT_EQ(FSPathMakeRef(bytes(m_folder + "/./item.txt"), &ref, &isDirectory), noErr);
    EXPECT_EQ(std::string(ref.path), m_file);
    EXPECT_FALSE(isDirectory);
    ASSERT_EQ(FSPathMakeRef(bytes(m_folder), &ref, &isDirectory), noErr);
    EXPECT_TRUE(isDirectory);

    UInt8 path[PATH_MAX];
    ASSERT_EQ(FSRefMakePath(&ref, path, sizeof path), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(path)), m_folder);
    // A buffer exactly as long as the path leaves no byte for the terminating 0, so the copy is
    // refused with paramErr.
    EXPECT_EQ(FSRefMakePath(&ref, path, UInt32(m_folder.size())), paramErr) << "no room for 0";
}

TEST_F(FileRefs, RefErrors)
{
    FSRef ref;
    EXPECT_EQ(FSPathMakeRef(bytes(m_folder + "/missing"), &ref, nullptr), fnfErr);
    // A path that goes on below a regular file is treated as missing (fnfErr), like any other name
    // that does not resolve.
    EXPECT_EQ(FSPathMakeRef(bytes(m_file + "/below-a-file"), &ref, nullptr), fnfErr);
    EXPECT_EQ(FSPathMakeRef(bytes(""), &ref, nullptr), fnfErr);
    EXPECT_EQ(FSPathMakeRef(nullptr, &ref, nullptr), paramErr);
    EXPECT_EQ(FSPathMakeRef(bytes(m_file), nullptr, nullptr), paramErr);
    EXPECT_EQ(FSRefMakePath(nullptr, nullptr, 10), paramErr);
}

TEST_F(FileRefs, SpecsNameItemsThatNeedNotExist)
{
    FSSpec spec;
    Boolean isDirectory = true;
    const std::string future = m_folder + "/not yet written.png";
    ASSERT_EQ(FSPathMakeFSSpec(bytes(future), &spec, &isDirectory), noErr);
    EXPECT_EQ(std::string(spec.path), future);
    // spec.name is length-prefixed: byte 0 holds the count and the characters follow, so the
    // string is built from name + 1 with name[0] bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]),
              "not yet written.png");
    EXPECT_EQ(spec.vRefNum, 0);
    EXPECT_EQ(spec.parID, 0);
    EXPECT_FALSE(isDirectory);

    FSRef ref;
    // A spec for a missing item cannot become a ref (fnfErr); the same call succeeds once the spec
    // names the existing file.
    EXPECT_EQ(FSpMakeFSRef(&spec, &ref), fnfErr);
    ASSERT_EQ(FSPathMakeFSSpec(bytes(m_file), &spec, nullptr), noErr);
    ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
    EXPECT_EQ(std::string(ref.path), m_file);
}

TEST_F(FileRefs, SpecNamesAreCutAndPathsBounded)
{
    FSSpec spec;
    const std::string longName(100, 'n');
    // With a trailing slash the last name is still the 100-character component, and it is cut to
    // 63 bytes, so name[0] is 63.
    ASSERT_EQ(FSPathMakeFSSpec(bytes(m_folder + "/" + longName + "/"), &spec, nullptr), noErr);
    EXPECT_EQ(spec.name[0], 63);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), 63), longName.substr(0, 63));

    // One slash plus kFSRefPathCapacity characters is more than the capacity, so the path is
    // refused with bdNamErr, while an empty path gets paramErr.
    const std::string tooLong = "/" + std::string(kFSRefPathCapacity, 'x');
    EXPECT_EQ(FSPathMakeFSSpec(bytes(tooLong), &spec, nullptr), bdNamErr);
    EXPECT_EQ(FSPathMakeFSSpec(bytes(""), &spec, nullptr), paramErr);

    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A relative path is made absolute against the current working directory.
    ASSERT_EQ(FSPathMakeFSSpec(bytes("relative.txt"), &spec, nullptr), noErr);
    EXPECT_EQ(std::string(spec.path), std::string(cwd) + "/relative.txt");
}

} // namespace
